# A command is over in about the time the program takes to start, and loading the shared C++
# runtime (libstdc++ and libgcc_s with their relocations) is a good part of that start
# (bench/RESULTS.md). Linked in, only the parts a program uses come along. The dialog module still uses the shared runtime with Qt: nothing of the C++
# runtime crosses between the executable and the module, whose entry point takes C types only.
option(TOLVANE_STATIC_CXX_RUNTIME "Link the C++ runtime into the command-line programs" ON)

function(tolvane_static_cxx_runtime target)
  # The sanitizers bring runtimes of their own that expect the shared C++ runtime.
  if(TOLVANE_STATIC_CXX_RUNTIME AND NOT TOLVANE_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
