// Calendar time values and POSIX file times.
#pragma once

#include <sys/stat.h>

#include <ctime>

// The file time utimensat takes for a calendar time; the invalid value gives the present.
struct timespec TimespecFor(time_t time);
