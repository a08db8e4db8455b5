// <windows.h> for the Win32 backend. The header defines GetFileAttributes and SetFileAttributes
// as macros for their W functions; the platform's own functions of those names must keep them.
#pragma once

#include <windows.h>

#undef GetFileAttributes
#undef SetFileAttributes
