// LeakCheck over LeakSanitizer or the replacement allocator, whichever the build has.
#include "tests/reliability/leak_check.h"

#include <new>

#include "platform/core/exception.h"
#include "tests/reliability/failing_allocator.h"

#if !TOLVANE_ALLOCATOR_REPLACED
#include <sanitizer/lsan_interface.h>
#endif

// Compares the allocator's count of live blocks with the one taken at construction, or asks
// LeakSanitizer, whose answer does not depend on that count.
LeakCheck::LeakCheck() : m_liveBefore(LiveBlocks()) {}

bool LeakCheck::Leaked() const {
#if TOLVANE_ALLOCATOR_REPLACED
  return LiveBlocks() != m_liveBefore;
#else
  return __lsan_do_recoverable_leak_check() != 0;
#endif
}

void SettleOneTimeAllocations() {
  try {
    ThrowMemoryException();
  } catch (CMemoryException*) {
  }
  // The first allocation fails here, so operator new throws std::bad_alloc once ahead of any
  // counting.
  const AllocationFault fault(1, false);
  try {
    ::operator delete(::operator new(16));
  } catch (const std::bad_alloc&) {
  }
}
