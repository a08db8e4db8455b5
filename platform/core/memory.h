// Raw memory for buffers whose exhaustion must reach callers as CMemoryException.
#pragma once

#include <cstddef>

// Allocates size bytes (not zeroed); throws CMemoryException when memory is exhausted.
void* AllocateMemory(size_t size);
// Releases memory from AllocateMemory; null is allowed.
void FreeMemory(void* block);
