# TOLVANE_SANITIZE builds everything with AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer, so that any report aborts the test that caused it.
if(TOLVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
