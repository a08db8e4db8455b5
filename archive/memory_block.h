// A block of AllocateMemory's owned by a std::unique_ptr, so that every way out frees it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/memory.h"

struct MemoryRelease {
  void operator()(void* block) const { FreeMemory(block); }
};

using MemoryBlock = std::unique_ptr<unsigned char[], MemoryRelease>;

// size bytes, not zeroed; throws CMemoryException when memory is exhausted.
inline MemoryBlock AllocateBlock(size_t size) {
  return MemoryBlock(static_cast<unsigned char*>(AllocateMemory(size)));
}
