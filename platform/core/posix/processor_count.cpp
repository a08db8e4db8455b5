// ProcessorCount on POSIX: the processors of the affinity mask on Linux, which a container or
// taskset may narrow, and the standard library's count of the machine's where that is unknown.
#include "platform/core/processor_count.h"

#include <sched.h>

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
