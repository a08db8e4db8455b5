# The hardening Debian builds its packages with: checked string and memory functions
# (_FORTIFY_SOURCE, which needs optimisation, so not in Debug builds), stack protectors,
# position-independent executables, and relocations made read-only once resolved at start.
# The sanitizer builds leave out the fortified functions, which hide accesses from them.
if(NOT WIN32)
  if(NOT TOLVANE_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
  include(CheckPIESupported)
  check_pie_supported()
endif()
