// The 32-bit DOS date/time word of the ZIP records and its conversions to and from the
// calendar time value. Date in the high 16 bits (year - 1980, month, day), time in the low 16
// (hour, minute, second / 2).
#pragma once

#include <cstdint>
#include <ctime>

// The first and last moments the word can hold: 1 January 1980 00:00:00 and
// 31 December 2107 23:59:58.
inline constexpr uint32_t kDosDateTimeFirst = 0x00210000;
inline constexpr uint32_t kDosDateTimeLast = 0xFF9FBF7D;

// The word to store: dosDate unchanged when it is not 0; otherwise modTime broken down into
// local time. Times before 1980 and an invalid or unconvertible modTime give kDosDateTimeFirst,
// times after 2107 give kDosDateTimeLast. Seconds are halved, truncating. Raises nothing.
uint32_t DosDateTimeFromTime(uint32_t dosDate, time_t modTime);

// The calendar time of the local time a word holds. Out-of-range fields carry into the next
// unit (day 0 is the last day of the month before); a time the value cannot hold gives -1.
// Raises nothing.
time_t TimeFromDosDateTime(uint32_t dosDateTime);
