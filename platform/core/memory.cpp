// AllocateMemory and FreeMemory over the C allocator.
#include "platform/core/memory.h"

#include <cstdlib>

#include "platform/core/exception.h"

void* AllocateMemory(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) ThrowMemoryException();
  return block;
}

void FreeMemory(void* block) { std::free(block); }
