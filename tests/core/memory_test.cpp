// AllocateMemory: usable blocks, and exhaustion raised as the one CMemoryException.
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/exception.h"

namespace {

TEST(Memory, AllocatesUsableBlocksOfAnySizeIncludingZero) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{16384}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    void* block = AllocateMemory(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, size);
    FreeMemory(block);
  }
  FreeMemory(nullptr);
}

// The sanitizer's allocator reports a request this large instead of answering null.
#if !defined(__SANITIZE_ADDRESS__)
TEST(Memory, ExhaustionThrowsTheMemoryException) {
  bool caught = false;
  try {
    void* block = AllocateMemory(SIZE_MAX - 4096);
    FreeMemory(block);
  } catch (CMemoryException* error) {
    caught = true;
    EXPECT_EQ(error->ErrorMessage(), "Out of memory.");
    error->Delete();
  }
  EXPECT_TRUE(caught);
}
#endif

}  // namespace
