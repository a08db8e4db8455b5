// Calendar time values and Win32 file times.
#pragma once

#include <ctime>

#include "platform/win32/windows_api.h"

// The calendar time of a file time (UTC both).
time_t TimeFromFileTime(const FILETIME& fileTime);
// The file time of a calendar time; the invalid value, and a time before 1601, give the
// file time of fallback.
FILETIME FileTimeFromTime(time_t time, time_t fallback);
