// Broken-down local times written as a date and a time of day, for tests of the conversions
// between local time and calendar time, and the calendar time such a local time stands for.
#pragma once

#include <ctime>

// The fields of year-month-day hour:minute:second (month and day counting from 1). tm_isdst is
// 0 whatever the season, so a conversion that trusts it instead of the zone's rules goes wrong
// in summer; the other fields are zero.
inline std::tm LocalFields(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = 0;
  return local;
}

// The calendar time of year-month-day hour:minute:second as local time in the zone that TZ
// names, by mktime with tm_isdst -1: the zone's own rules say whether summer time applies.
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local = LocalFields(year, month, day, hour, minute, second);
  local.tm_isdst = -1;
  return mktime(&local);
}
