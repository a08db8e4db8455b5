// A clock for measuring how long work takes: it never jumps when the system's time is set.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary moment fixed for the process's life. Raises nothing.
uint64_t MonotonicMilliseconds();
