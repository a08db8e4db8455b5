// Raw memory for buffers whose exhaustion must reach callers as CMemoryException.
#pragma once

#include <cstddef>
#include <new>

#include "platform/core/exception.h"

// Runs work and answers what it answers. Memory exhaustion inside it, which the C++ library
// reports as std::bad_alloc, leaves it as CMemoryException, the platform's one report of it.
template <typename Work>
decltype(auto) WithMemoryException(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    ThrowMemoryException();
  }
}

// Allocates size bytes (not zeroed); throws CMemoryException when memory is exhausted.
void* AllocateMemory(size_t size);
// Releases memory from AllocateMemory; null is allowed.
void FreeMemory(void* block);

// Asks the C allocator to keep freed memory for the allocations that follow instead of handing
// it back to the system at once. A command that works through many files allocates and frees
// the same few hundred KiB per file (zlib's state, a file's buffers); memory handed back is
// faulted in again, page by page, by the next file. Blocks below 1 MiB come from the kept
// memory, larger ones are mapped and unmapped as before. Peak memory does not grow: what is
// kept is what the process held at once. Call it once at start; it raises nothing, and where
// the allocator offers no such setting it changes nothing.
void KeepFreedMemory();
