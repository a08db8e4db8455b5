# A command on a few small files is over in about the time the program takes to start, and much
# of that start is the kernel mapping the program's code: the first touch of a page maps the
# block of pages around it, so the start costs more the more code there is to map. Optimised as
# a whole at link time, with the sections that no call reaches dropped, the command-line program
# carries about a third less code (bench/RESULTS.md).
#
# Only the command line's own libraries take part: with the code that uses Qt generated at link
# time too, the Qt tests crashed inside Qt's own signal code as the application started, so the
# dialog and those tests are built as before; so are the sanitizer, Debug and clang builds, and
# the cross-compiled Windows programs.
option(TOLVANE_WHOLE_PROGRAM "Optimise the command-line program as a whole at link time" ON)

# tolvane_whole_program(PROGRAM LIBRARY...): PROGRAM and the static libraries it is made of.
function(tolvane_whole_program program)
  if(NOT TOLVANE_WHOLE_PROGRAM OR WIN32 OR TOLVANE_SANITIZE
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT supported OUTPUT why LANGUAGES CXX)
  if(NOT supported)
    message(STATUS "Whole-program optimisation unavailable: ${why}")
    return()
  endif()
  set(optimised $<NOT:$<CONFIG:Debug>>)
  foreach(target IN ITEMS ${program} ${ARGN})
    foreach(config IN ITEMS RELEASE RELWITHDEBINFO MINSIZEREL)
      set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_${config} ON)
    endforeach()
    target_compile_options(${target} PRIVATE $<${optimised}:-ffunction-sections -fdata-sections>)
  endforeach()
  # The code is generated at link time, so the link has to ask for its sections too.
  target_link_options(${program} PRIVATE
    $<${optimised}:-ffunction-sections -fdata-sections -Wl,--gc-sections>)
endfunction()
