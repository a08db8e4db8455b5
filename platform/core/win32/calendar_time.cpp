// Calendar time over the Win32 time-zone functions: local time follows the system's zone and
// its daylight-saving rules, never the C runtime's reading of a TZ variable.
#include "platform/core/calendar_time.h"

#include <cstdint>

#include "platform/core/win32/file_time.h"
#include "platform/win32/windows_api.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar; month 1-12.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

time_t CurrentTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return TimeFromFileTime(now);
}

bool LocalTimeFromTime(time_t time, std::tm& local) {
  // Times before 1601 have no file time; the invalid value stands in for them.
  if (time == kInvalidTime) return false;
  const FILETIME utcTime = FileTimeFromTime(time, kInvalidTime);
  if (TimeFromFileTime(utcTime) != time) return false;
  SYSTEMTIME utc{};
  SYSTEMTIME zoned{};
  if (!FileTimeToSystemTime(&utcTime, &utc)) return false;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &zoned)) return false;
  const int64_t days = DaysFromCivil(zoned.wYear, zoned.wMonth, zoned.wDay);
  std::tm result{};
  result.tm_year = zoned.wYear - 1900;
  result.tm_mon = zoned.wMonth - 1;
  result.tm_mday = zoned.wDay;
  result.tm_hour = zoned.wHour;
  result.tm_min = zoned.wMinute;
  result.tm_sec = zoned.wSecond;
  result.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  result.tm_yday = static_cast<int>(days - DaysFromCivil(zoned.wYear, 1, 1));
  // The zone's offset at that moment tells daylight time from standard time.
  const int64_t offset = days * kSecondsPerDay + zoned.wHour * 3600 + zoned.wMinute * 60 +
                         zoned.wSecond - static_cast<int64_t>(time);
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  const DWORD kind = GetDynamicTimeZoneInformation(&zone);
  result.tm_isdst = kind == TIME_ZONE_ID_INVALID || zone.DaylightDate.wMonth == 0
                        ? 0
                        : offset == -60LL * (zone.Bias + zone.DaylightBias);
  local = result;
  return true;
}

time_t TimeFromLocalTime(std::tm local) {
  // Fields out of range carry into the next unit before the zone is asked.
  const int64_t months = static_cast<int64_t>(local.tm_year) * 12 + local.tm_mon;
  const int64_t year = 1900 + (months >= 0 ? months / 12 : (months - 11) / 12);
  const int month = static_cast<int>(months - (year - 1900) * 12) + 1;
  const int64_t seconds = (DaysFromCivil(year, month, 1) + local.tm_mday - 1) * kSecondsPerDay +
                          static_cast<int64_t>(local.tm_hour) * 3600 +
                          static_cast<int64_t>(local.tm_min) * 60 + local.tm_sec;
  const int64_t days =
      seconds >= 0 ? seconds / kSecondsPerDay : (seconds - kSecondsPerDay + 1) / kSecondsPerDay;
  const int64_t secondOfDay = seconds - days * kSecondsPerDay;
  int64_t normalYear = 0;
  int normalMonth = 0;
  int normalDay = 0;
  CivilFromDays(days, normalYear, normalMonth, normalDay);
  // SYSTEMTIME's years.
  if (normalYear < 1601 || normalYear > 30827) return kInvalidTime;
  SYSTEMTIME zoned{};
  zoned.wYear = static_cast<WORD>(normalYear);
  zoned.wMonth = static_cast<WORD>(normalMonth);
  zoned.wDay = static_cast<WORD>(normalDay);
  zoned.wHour = static_cast<WORD>(secondOfDay / 3600);
  zoned.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  zoned.wSecond = static_cast<WORD>(secondOfDay % 60);
  SYSTEMTIME utc{};
  FILETIME utcTime{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &zoned, &utc)) return kInvalidTime;
  if (!SystemTimeToFileTime(&utc, &utcTime)) return kInvalidTime;
  const time_t result = TimeFromFileTime(utcTime);
  // A local time that the change to daylight saving skips is taken with the offset before the
  // change: read back, it falls short of what was asked by the change's length. It moves
  // forward by that much, to the same wall-clock distance past the change, as mktime does.
  std::tm back{};
  if (!LocalTimeFromTime(result, back)) return kInvalidTime;
  const int64_t backSeconds =
      (DaysFromCivil(back.tm_year + 1900, back.tm_mon + 1, back.tm_mday)) * kSecondsPerDay +
      back.tm_hour * 3600 + back.tm_min * 60 + back.tm_sec;
  return static_cast<time_t>(result + (seconds - backSeconds));
}
