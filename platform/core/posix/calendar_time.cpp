// Calendar time over the C library's local-time conversions.
#include "platform/core/calendar_time.h"

time_t CurrentTime() { return std::time(nullptr); }

bool LocalTimeFromTime(time_t time, std::tm& local) {
  if (time == kInvalidTime) return false;
  std::tm result{};
  if (localtime_r(&time, &result) == nullptr) return false;
  local = result;
  return true;
}

time_t TimeFromLocalTime(std::tm local) {
  local.tm_isdst = -1;
  return mktime(&local);
}
