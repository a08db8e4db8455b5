// ProcessorCount: the affinity mask on Linux, the standard library's count elsewhere.
#include "platform/core/processor_count.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

unsigned ProcessorCount() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return std::max(1, CPU_COUNT(&allowed));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}
