# TOLVANE_SANITIZE builds everything with AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer, so that any report aborts the test that caused it.
if(TOLVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis is thrown off by the sanitizers' instrumentation and warns of
  # uninitialised values in the standard library's own templates (std::regex, std::function).
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
