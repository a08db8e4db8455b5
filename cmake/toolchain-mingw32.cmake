# The Windows program for x86 (32-bit Windows, and 64-bit Windows' 32-bit layer), cross-compiled
# with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# mingw-w64 gives 32-bit Windows a 32-bit time_t unless told otherwise, which ends in 2038 and
# cannot hold the DOS dates up to 2107. This switch makes it 64 bits, as on x86-64, with the C
# runtime's 64-bit time functions behind it.
set(CMAKE_C_FLAGS_INIT -D__MINGW_USE_VC2005_COMPAT)
set(CMAKE_CXX_FLAGS_INIT -D__MINGW_USE_VC2005_COMPAT)
