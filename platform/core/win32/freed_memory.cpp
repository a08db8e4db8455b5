// KeepFreedMemory on Windows: the C runtime's heap offers no threshold for handing freed memory
// back to the system, so the program keeps the heap's own default.
#include "platform/core/memory.h"

void KeepFreedMemory() {}
