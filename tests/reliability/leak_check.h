// Tells whether an operation left memory behind: under LeakSanitizer by a leak check of the
// whole process, otherwise by the replacement allocator's count of live blocks.
#pragma once

#include <cstdint>

class LeakCheck {
 public:
  // Takes the count of live blocks now.
  LeakCheck();
  // TRUE when blocks were lost since construction.
  bool Leaked() const;

 private:
  int64_t m_liveBefore;
};

// Makes the allocations a process makes once for good when memory first runs out, so that a
// leak check after it does not count them: the unwinder's set-up at the first std::bad_alloc
// from the C++ library, and the one CMemoryException with its registration for destruction.
void SettleOneTimeAllocations();
