// The calendar time value: seconds since 1 January 1970 00:00:00 UTC in a time_t (64 bits
// here), with conversions to and from broken-down local time. -1 is the invalid value.
#pragma once

#include <ctime>

inline constexpr time_t kInvalidTime = -1;

// The present moment.
time_t CurrentTime();

// Breaks time down into local time. Answers FALSE for the invalid value or a time that
// cannot be broken down; local is then unchanged.
bool LocalTimeFromTime(time_t time, std::tm& local);

// The calendar time of a broken-down local time. Fields out of range carry into the next
// unit; the local zone's rules decide daylight saving (tm_isdst is taken as -1). Gives -1
// for a time that cannot be represented.
time_t TimeFromLocalTime(std::tm local);
