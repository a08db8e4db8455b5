// The monotonic clock on Win32: the milliseconds since the system started.
#include "platform/core/monotonic_clock.h"

#include "platform/win32/windows_api.h"

uint64_t MonotonicMilliseconds() { return GetTickCount64(); }
