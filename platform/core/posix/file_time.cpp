// Conversions between calendar time values and the times utimensat takes.
#include "platform/core/posix/file_time.h"

#include "platform/core/calendar_time.h"

struct timespec TimespecFor(time_t time) {
  struct timespec value {};
  value.tv_sec = time;
  if (time == kInvalidTime) value.tv_nsec = UTIME_NOW;
  return value;
}
