// ZipCentralDirBuffer: bytes appended into 4080-byte blocks, written back in one run.
#include "archive/zip_central_dir_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/os_errors.h"
#include "tests/support/scratch_folder.h"

namespace {

// Expected sizes are built from the class's own constant, so the cases stay on the block edges if
// the block size changes.
constexpr uint32_t kBlock = ZipCentralDirBuffer::kBlockSize;

// Walks the chain from first and returns each block's used count. Used and free bytes must add up
// to a whole block, so each test that calls this checks that rule too.
std::vector<uint32_t> UsedBytesOfBlocks(const ZipCentralDirBuffer& buffer) {
  std::vector<uint32_t> used;
  for (const ZipCentralDirBlock* block = buffer.first; block != nullptr; block = block->next) {
    EXPECT_EQ(block->usedBytes + block->freeBytes, kBlock);
    used.push_back(block->usedBytes);
  }
  return used;
}

// What WriteTo puts into a new file, and the count it returns.
std::string WrittenBytes(const ZipCentralDirBuffer& buffer, uint64_t* count) {
  ScratchFolder folder;
  CFile file;
  EXPECT_TRUE(file.Open((folder / "dir").c_str(), CFile::modeCreate | CFile::modeWrite));
  *count = buffer.WriteTo(file);
  // Closing comes before the read: CFile may still hold small writes that have not reached the
  // disk.
  file.Close();
  return ReadFileBytes(folder / "dir");
}

void Append(ZipCentralDirBuffer& buffer, const std::string& bytes) {
  buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(ZipCentralDirBuffer, StartsEmptyAndWritesNothing) {
  ZipCentralDirBuffer buffer;
  EXPECT_EQ(buffer.first, nullptr);
  EXPECT_EQ(buffer.last, nullptr);
  // Starts at 99 so that the 0 expected below can only come from WriteTo.
  uint64_t count = 99;
  EXPECT_EQ(WrittenBytes(buffer, &count), "");
  EXPECT_EQ(count, 0u);
}

TEST(ZipCentralDirBuffer, AppendOfNothingCreatesOneEmptyBlock) {
  ZipCentralDirBuffer buffer;
  // On an empty buffer even a zero-length append makes a block; after a full block it adds none,
  // as the {kBlock, 0} case below shows.
  buffer.Append("", 0);
  ASSERT_NE(buffer.first, nullptr);
  EXPECT_EQ(buffer.first, buffer.last);
  EXPECT_EQ(UsedBytesOfBlocks(buffer), std::vector<uint32_t>{0});
  uint64_t count = 99;
  EXPECT_EQ(WrittenBytes(buffer, &count), "");
  EXPECT_EQ(count, 0u);
}

TEST(ZipCentralDirBuffer, BlockBoundaries) {
  struct Case {
    std::vector<uint32_t> appends;
    std::vector<uint32_t> blocks;
  };
  // With 4080-byte blocks, {kBlock - 30, 100} stores 4050 bytes, then 30 of the next 100 fill the
  // first block and 70 open the second. A full block gets a successor only when another byte
  // arrives.
  const Case cases[] = {
      {{kBlock - 1}, {kBlock - 1}},
      {{kBlock}, {kBlock}},
      {{kBlock, 0}, {kBlock}},
      {{kBlock, 1}, {kBlock, 1}},
      {{kBlock + 1}, {kBlock, 1}},
      {{kBlock - 30, 100}, {kBlock, 70}},
      {{3 * kBlock + 5}, {kBlock, kBlock, kBlock, 5}},
      {{51, 51, 51}, {153}},
  };
  for (const Case& c : cases) {
    ZipCentralDirBuffer buffer;
    std::string all;
    unsigned seed = 1;
    for (uint32_t size : c.appends) {
      // A seed of its own for each append, so that pieces written back in the wrong order would
      // not match.
      const std::string bytes = RandomBytes(size, seed++);
      Append(buffer, bytes);
      all += bytes;
    }
    EXPECT_EQ(UsedBytesOfBlocks(buffer), c.blocks) << c.appends.size() << " appends";
    uint64_t count = 0;
    EXPECT_EQ(WrittenBytes(buffer, &count), all);
    EXPECT_EQ(count, all.size());
  }
}

TEST(ZipCentralDirBuffer, StoredBytesNeverMove) {
  ZipCentralDirBuffer buffer;
  Append(buffer, "first");
  const ZipCentralDirBlock* firstBlock = buffer.first;
  const unsigned char* firstData = firstBlock->data;
  // With the 5 bytes already stored this makes 12245, enough to fill the first block and reach a
  // fourth. Growth must link new blocks, not reallocate, or the pointers taken above would dangle.
  Append(buffer, RandomBytes(3 * kBlock));
  EXPECT_EQ(buffer.first, firstBlock);
  EXPECT_EQ(buffer.first->data, firstData);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(firstData), 5), "first");
}

TEST(ZipCentralDirBuffer, FailedWriteThrowsAndKeepsTheBytes) {
  ZipCentralDirBuffer buffer;
  const std::string bytes = RandomBytes(2 * kBlock + 17);
  Append(buffer, bytes);
  ScratchFolder folder;
  {
    CFile file;
    ASSERT_TRUE(file.Open((folder / "dir").c_str(), CFile::modeCreate | CFile::modeWrite));
    // Lives only in this inner scope, so the second write below runs without the fault.
    NthFileFault fault(1, kDiskFullError, "dir");
    const CaughtFileError caught = CatchFileError([&] {
      buffer.WriteTo(file);
      file.Flush();  // the file gathers small writes; the failure shows when they go out
    });
    EXPECT_TRUE(caught.thrown);
    EXPECT_EQ(caught.cause, CFileException::diskFull);
    EXPECT_EQ(fault.FailedOperation(), FileOperation::write);
  }
  // WriteTo takes a const buffer and consumes nothing: after the failure all 8177 bytes can be
  // written again.
  EXPECT_EQ(UsedBytesOfBlocks(buffer), (std::vector<uint32_t>{kBlock, kBlock, 17}));
  uint64_t count = 0;
  EXPECT_EQ(WrittenBytes(buffer, &count), bytes);
}

}  // namespace
