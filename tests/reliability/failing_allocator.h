// A test-only replacement of the C allocator that counts allocations and can make them fail,
// so that every allocation of an operation (operator new, AllocateMemory and zlib's blocks
// through ZipAlloc, which all come here) can be made to fail in turn. Under AddressSanitizer
// the sanitizer owns the allocator, and the replacement is left out.
#pragma once

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_ALLOCATOR_REPLACED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ALLOCATOR_REPLACED 0
#endif
#endif
#ifndef TOLVANE_ALLOCATOR_REPLACED
#define TOLVANE_ALLOCATOR_REPLACED 1
#endif

// Fails allocations while it lives: the failingCall-th allocation from its construction on
// (counting from 1) fails, and with persistent every one after it too. Not nestable.
class AllocationFault {
 public:
  AllocationFault(long failingCall, bool persistent);
  ~AllocationFault();
  AllocationFault(const AllocationFault&) = delete;
  AllocationFault& operator=(const AllocationFault&) = delete;

  // TRUE once an allocation was made to fail.
  bool Fired() const;
  // How many allocations were asked for since construction.
  long Calls() const;
};

// Blocks allocated and not yet released, over the whole process: equal before and after an
// operation that leaks nothing. Always 0 when the allocator is not replaced.
int64_t LiveBlocks();
