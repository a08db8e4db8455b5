// Conversions between the Unix epoch's seconds and the 100-nanosecond steps since 1601.
#include "platform/core/win32/file_time.h"

#include <cstdint>

#include "platform/core/calendar_time.h"

namespace {

constexpr int64_t kEpochDifference = 116444736000000000LL;
constexpr int64_t kStepsPerSecond = 10000000;

}  // namespace

time_t TimeFromFileTime(const FILETIME& fileTime) {
  // Widened before the shift, since shifting a 32-bit DWORD by 32 bits is undefined.
  const int64_t steps = static_cast<int64_t>(static_cast<uint64_t>(fileTime.dwHighDateTime) << 32 |
                                             fileTime.dwLowDateTime);
  // The division truncates toward zero: half a second before 1970 is -5000000 steps and gives 0,
  // not -1.
  return static_cast<time_t>((steps - kEpochDifference) / kStepsPerSecond);
}

FILETIME FileTimeFromTime(time_t time, time_t fallback) {
  int64_t seconds = static_cast<int64_t>(time);
  // The limits are compared in seconds, before the multiplication below could overflow; the lowest
  // second accepted, -11644473600, gives exactly 0 steps.
  if (time == kInvalidTime || seconds < -kEpochDifference / kStepsPerSecond ||
      seconds > (INT64_MAX - kEpochDifference) / kStepsPerSecond) {
    // The fallback is not held to these limits, so it must already lie within them.
    seconds = static_cast<int64_t>(fallback);
  }
  const uint64_t steps = static_cast<uint64_t>(seconds * kStepsPerSecond + kEpochDifference);
  FILETIME fileTime{};
  fileTime.dwLowDateTime = static_cast<DWORD>(steps);
  fileTime.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  return fileTime;
}
