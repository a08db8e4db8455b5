# Compiler warnings for every target of the project; TOLVANE_WERROR makes them errors (CI).
function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                         -Wno-sign-conversion $<$<BOOL:${TOLVANE_WERROR}>:-Werror>)
endfunction()
