// MonotonicMilliseconds over the standard library's steady clock.
#include "platform/core/monotonic_clock.h"

#include <chrono>

uint64_t MonotonicMilliseconds() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}
