// ProcessorCount on Windows: the standard library's count of the machine's processors.
#include "platform/core/processor_count.h"

#include <algorithm>
#include <thread>

unsigned ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }
