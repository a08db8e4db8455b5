// Calendar time over the C library's local-time conversions.
#include "platform/core/calendar_time.h"

#include <initializer_list>

namespace {

// The local zone's offset from UTC at time, in seconds east, and whether it is daylight saving
// time; FALSE where time cannot be broken down.
bool OffsetAt(time_t time, long& offset, bool* daylightSaving = nullptr) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return false;
  offset = local.tm_gmtoff;
  if (daylightSaving != nullptr) *daylightSaving = local.tm_isdst > 0;
  return true;
}

}  // namespace

time_t CurrentTime() { return std::time(nullptr); }

bool LocalTimeFromTime(time_t time, std::tm& local) {
  if (time == kInvalidTime) return false;
  std::tm result{};
  if (localtime_r(&time, &result) == nullptr) return false;
  local = result;
  return true;
}

time_t TimeFromLocalTime(std::tm local) {
  // mktime would do, but where TZ is not set glibc's looks at /etc/localtime again on every
  // call, a system call each time, while localtime_r reads the zone once (and again after
  // tzset). So the time is found as mktime finds it: the fields read as UTC, less an offset
  // of the zone that gives the fields back. The offsets two days before and after bracket any
  // change of the clocks near the fields. Of two instances of a repeated time the earlier is
  // taken; a time that the clocks skip is read with the offset before the change, or with the
  // one after it where only that one is standard time.
  constexpr time_t kTwoDays = 2 * 86400;
  local.tm_isdst = 0;
  const time_t asUtc = timegm(&local);
  long before = 0;
  long after = 0;
  bool daylightBefore = false;
  bool daylightAfter = false;
  if (asUtc == kInvalidTime || !OffsetAt(asUtc - kTwoDays, before, &daylightBefore) ||
      !OffsetAt(asUtc + kTwoDays, after, &daylightAfter)) {
    return kInvalidTime;
  }
  time_t found = kInvalidTime;
  for (const long offset : {before, after}) {
    const time_t time = asUtc - offset;
    long actual = 0;
    if (OffsetAt(time, actual) && actual == offset && (found == kInvalidTime || time < found)) {
      found = time;
    }
  }
  if (found != kInvalidTime) return found;
  return asUtc - (daylightBefore && !daylightAfter ? after : before);
}
