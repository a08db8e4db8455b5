// How many processors the program may run on, for work that divides over threads.
#pragma once

// The processors this process may be scheduled on (its affinity mask where the system has one,
// so that a process confined to some cores does not count the rest); at least 1. Raises
// nothing.
unsigned ProcessorCount();
