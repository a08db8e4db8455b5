// The replacement allocator: glibc lets a program define malloc, calloc, realloc and free
// itself, and exports its own as __libc_*, on which these wrappers sit. C++'s operator new and
// every library in the process then allocate through them.
#include "tests/reliability/failing_allocator.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if TOLVANE_ALLOCATOR_REPLACED

// glibc's own allocator entry points, which the replacements forward to: the names are the C
// library's, reserved for it.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// Plain globals: the allocator runs before any constructor and after every destructor.
bool armed = false;
bool persistentFault = false;
bool fired = false;
long calls = 0;
long failingCall = 0;
int64_t liveBlocks = 0;

// Answers TRUE when this allocation shall fail.
bool FailNow() {
  if (!armed) return false;
  ++calls;
  if (calls == failingCall || (persistentFault && calls > failingCall)) {
    fired = true;
    errno = ENOMEM;
    return true;
  }
  return false;
}

void* Counted(void* block) {
  if (block != nullptr) ++liveBlocks;
  return block;
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept { return FailNow() ? nullptr : Counted(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) noexcept {
  return FailNow() ? nullptr : Counted(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size) noexcept {
  if (block == nullptr) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  return FailNow() ? nullptr : __libc_realloc(block, size);
}

void free(void* block) noexcept {
  if (block == nullptr) return;
  --liveBlocks;
  __libc_free(block);
}

// The aligned forms come here too, so that every block free() sees was counted.
void* memalign(size_t alignment, size_t size) noexcept {
  return FailNow() ? nullptr : Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
  void* block = memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

}  // extern "C"

AllocationFault::AllocationFault(long failing, bool persistent) {
  calls = 0;
  fired = false;
  failingCall = failing;
  persistentFault = persistent;
  armed = true;
}

AllocationFault::~AllocationFault() { armed = false; }

bool AllocationFault::Fired() const { return fired; }

long AllocationFault::Calls() const { return calls; }

int64_t LiveBlocks() { return liveBlocks; }

#else

AllocationFault::AllocationFault(long, bool) {}
AllocationFault::~AllocationFault() = default;
bool AllocationFault::Fired() const { return false; }
long AllocationFault::Calls() const { return 0; }
int64_t LiveBlocks() { return 0; }

#endif
