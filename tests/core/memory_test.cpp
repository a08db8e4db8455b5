// AllocateMemory: usable blocks, exhaustion raised as the one CMemoryException, and freed
// memory kept by the allocator for the blocks that follow.
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstring>
#include <vector>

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

// glibc tells what it holds; the sanitizer's allocator has its own settings and none of this.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(Memory, FreedBlocksBelowOneMebibyteStayWithTheProcess) {
  KeepFreedMemory();
  // Blocks the size of a file's write buffer, more in all than glibc keeps free by default.
  constexpr size_t kBlockSize = 256 * 1024;
  constexpr size_t kBlocks = 24;
  const struct mallinfo2 before = mallinfo2();
  std::vector<void*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(AllocateMemory(kBlockSize));
    std::memset(blocks.back(), 0x5A, kBlockSize);
  }
  const struct mallinfo2 held = mallinfo2();
  EXPECT_EQ(held.hblkhd, before.hblkhd);  // from the heap, none mapped on its own
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) FreeMemory(*block);
  const struct mallinfo2 after = mallinfo2();
  EXPECT_EQ(after.arena, held.arena);  // nothing handed back to the system
  EXPECT_GE(after.fordblks, kBlocks * kBlockSize);
}

TEST(Memory, BlocksOfOneMebibyteAndMoreAreMappedAndHandedBack) {
  KeepFreedMemory();
  constexpr size_t kBlockSize = 2 << 20;
  const struct mallinfo2 before = mallinfo2();
  void* block = AllocateMemory(kBlockSize);
  EXPECT_GE(mallinfo2().hblkhd, before.hblkhd + kBlockSize);
  FreeMemory(block);
  EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd);
}
#endif

}  // namespace
