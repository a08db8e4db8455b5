// CParallelDeflate: the blocks joined make one deflate stream that zlib inflates to the data,
// with the CRC-32 and sizes the reader checks, at any size around the block boundaries and on
// any number of threads; the writer keeps its own deflate and the caller's apart.
#include "archive/parallel_deflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// glibc's allocator keeps the statistics the memory test reads; a sanitizer's does not.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLVANE_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !defined(TOLVANE_SANITIZED_ALLOCATOR)
#define TOLVANE_ALLOCATOR_STATISTICS 1
#include <malloc.h>
#endif

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

constexpr unsigned kBlock = 32768;  // the smallest block: many boundaries in little data

// Text with random stretches, so that some blocks store and some deflate well.
std::string MixedData(size_t size) {
  std::string data = TextLikeBytes(size, 3);
  for (size_t offset = kBlock / 2; offset + 5000 < size; offset += 3 * kBlock) {
    data.replace(offset, 5000, RandomBytes(5000, static_cast<unsigned>(offset)));
  }
  return data;
}

// Writes data as the one entry of the archive at path through a CParallelDeflate, in pieces.
void WriteInParallel(const std::string& path, const std::string& data, unsigned threads,
                     size_t piece = 5000, unsigned blockSize = kBlock) {
  CZipWriter writer(path.c_str(), false);
  WriteEntry(writer, EntryToWrite{"data", ""});
  CParallelDeflate deflate(writer, 9, threads, blockSize);
  for (size_t offset = 0; offset < data.size(); offset += piece) {
    const size_t count = std::min(piece, data.size() - offset);
    deflate.Write(data.data() + offset, static_cast<unsigned>(count));
  }
  deflate.Finish();
  writer.Close("");
}

// The same, the data copied into the room the deflate gives, at most piece bytes at a time, as
// a reader reading into it would.
void FillInParallel(const std::string& path, const std::string& data, unsigned threads,
                    size_t piece, unsigned blockSize) {
  CZipWriter writer(path.c_str(), false);
  WriteEntry(writer, EntryToWrite{"data", ""});
  CParallelDeflate deflate(writer, 9, threads, blockSize);
  for (size_t offset = 0; offset < data.size();) {
    unsigned room;
    unsigned char* to = deflate.Room(&room);
    ASSERT_GT(room, 0u);
    const size_t count = std::min({piece, data.size() - offset, size_t{room}});
    std::copy_n(data.data() + offset, count, to);
    deflate.Filled(static_cast<unsigned>(count));
    offset += count;
  }
  deflate.Finish();
  writer.Close("");
}

// The entry's data through the reader, which checks its CRC-32 and size at CloseEntry.
std::string ReadBack(const std::string& path) {
  CZipReader reader(path.c_str());
  std::string data = ReadWholeEntry(reader);
  reader.CloseEntry();
  return data;
}

TEST(ParallelDeflate, JoinedBlocksInflateToTheDataAtEverySizeAndThreadCount) {
  const size_t sizes[] = {0, 1, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock, 9 * kBlock + 7};
  const unsigned threadCounts[] = {1, 2, 3, 8};
  ScratchFolder folder;
  for (size_t size : sizes) {
    const std::string data = MixedData(size);
    for (unsigned threads : threadCounts) {
      const std::string path = folder / "parallel.zip";
      WriteInParallel(path, data, threads);
      EXPECT_EQ(ReadBack(path), data) << size << " bytes on " << threads << " threads";
    }
  }
}

// The stream depends on the data and the block size alone: however the workers' blocks finish,
// early or late, and in whatever pieces the data comes, the blocks join into the same bytes.
TEST(ParallelDeflate, TheStreamIsTheSameOnEveryThreadCount) {
  const std::string data = MixedData(40 * kBlock + 123);
  ScratchFolder folder;
  WriteInParallel(folder / "one.zip", data, 1);
  const std::string one = ReadFileBytes(folder / "one.zip");
  EXPECT_EQ(ReadBack(folder / "one.zip"), data);
  for (const unsigned threads : {2u, 3u, 8u, 16u}) {
    WriteInParallel(folder / "many.zip", data, threads, 7000);
    EXPECT_EQ(ReadFileBytes(folder / "many.zip"), one) << threads << " threads";
  }
}

// Blocks under the 32 KiB window take their dictionary from several blocks before them; at
// every block size, whole blocks and a rest (or none) inflate to the data, and reading into the
// room gives the bytes that Write gives.
TEST(ParallelDeflate, BlocksOfAnySizeJoinAndTheRoomGivesWhatWriteGives) {
  const unsigned blockSizes[] = {CParallelDeflate::kSmallestBlockSize, 12345, kBlock + 1,
                                 CParallelDeflate::kDefaultBlockSize};
  ScratchFolder folder;
  for (const unsigned blockSize : blockSizes) {
    for (const size_t size : {size_t{blockSize} * 7, size_t{blockSize} * 7 + 999}) {
      const std::string data = MixedData(size);
      WriteInParallel(folder / "written.zip", data, 3, 7000, blockSize);
      EXPECT_EQ(ReadBack(folder / "written.zip"), data) << size << " in blocks of " << blockSize;
      for (const unsigned threads : {1u, 4u}) {
        FillInParallel(folder / "filled.zip", data, threads, 3000, blockSize);
        EXPECT_EQ(ReadFileBytes(folder / "filled.zip"), ReadFileBytes(folder / "written.zip"))
            << size << " in blocks of " << blockSize << " on " << threads << " threads";
      }
    }
  }
}

// The block size for an entry: kDefaultBlockSize when every thread gets such a block, the length
// shared among the threads when that is shorter, never below the smallest block; ThreadsFor is
// the number of blocks that makes, at most the threads.
TEST(ParallelDeflate, ShortDataIsSharedAmongTheThreadsInBlocksOfTheLeastSizeAndMore) {
  constexpr unsigned kLeast = CParallelDeflate::kSmallestBlockSize;
  constexpr unsigned kLarge = CParallelDeflate::kDefaultBlockSize;
  struct Row {
    uint64_t length;
    unsigned threads;
    unsigned blockSize;
    unsigned threadsUsed;
  };
  const Row rows[] = {
      {0, 4, kLeast, 1},
      {2 * kLeast - 1, 4, 2 * kLeast - 1, 1},
      {2 * kLeast, 4, kLeast, 2},
      {2 * kLeast + 1, 4, kLeast + 1, 2},
      {24603, 4, 24603, 1},
      {38240, 15, 19120, 2},
      {100000, 1, 100000, 1},
      {1029744, 15, 68650, 15},
      {1029744, 4, kLarge, 4},
      {uint64_t{kLarge} * 15, 15, kLarge, 15},
      {uint64_t{5} << 30, 15, kLarge, 15},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CParallelDeflate::BlockSizeFor(row.length, row.threads), row.blockSize)
        << row.length << " on " << row.threads;
    EXPECT_EQ(CParallelDeflate::ThreadsFor(row.length, row.threads), row.threadsUsed)
        << row.length << " on " << row.threads;
  }
}

TEST(ParallelDeflate, PiecesLargerThanABlockAreCutIntoBlocks) {
  ScratchFolder folder;
  const std::string data = MixedData(5 * kBlock + 100);
  WriteInParallel(folder / "parallel.zip", data, 4, 3 * kBlock);
  EXPECT_EQ(ReadBack(folder / "parallel.zip"), data);
}

// Each block is primed with the 32 KiB before it, from as many blocks as that takes: a stretch
// repeated across a boundary costs a match, not its bytes again. Without the dictionary every
// block of this data would restate its random 20000 bytes, or all of its own.
TEST(ParallelDeflate, BlocksSeeTheDataBeforeThemAsDictionary) {
  const std::string chunk = RandomBytes(20000, 7);
  std::string data;
  while (data.size() < 8 * kBlock) data += chunk;
  const size_t singleSize = RawDeflate(data).size();
  ScratchFolder folder;
  for (const unsigned blockSize : {kBlock, CParallelDeflate::kSmallestBlockSize}) {
    WriteInParallel(folder / "parallel.zip", data, 4, 5000, blockSize);
    const size_t parallelSize = ReadFileBytes(folder / "parallel.zip").size();
    EXPECT_LT(parallelSize, singleSize + 2000) << "blocks of " << blockSize;
    EXPECT_EQ(ReadBack(folder / "parallel.zip"), data);
  }
}

TEST(ParallelDeflate, WriterRefusesToMixItsDeflateWithTheCallers) {
  ScratchFolder folder;
  const std::string path = folder / "mixed.zip";
  const std::string deflated = RawDeflate("abc");
  const unsigned size = static_cast<unsigned>(deflated.size());
  {
    CZipWriter writer(path.c_str(), false);
    WriteEntry(writer, EntryToWrite{"own", "data"});
    const CaughtZipError error = CatchZipError(
        [&] { writer.WriteDeflatedEntryData(deflated.data(), size, Crc32("abc"), 3); });
    EXPECT_EQ(error.cause, CZipException::badFuncParam);
  }
  {
    CZipWriter writer(path.c_str(), false);
    WriteEntry(writer, EntryToWrite{"callers", ""});
    writer.WriteDeflatedEntryData(deflated.data(), size, Crc32("abc"), 3);
    const CaughtZipError error = CatchZipError([&] { writer.WriteEntryData("d", 1); });
    EXPECT_EQ(error.cause, CZipException::badFuncParam);
    writer.Close("");
  }
  EXPECT_EQ(ReadBack(path), "abc");
  CZipWriter closed(path.c_str(), false);
  const CaughtZipError noEntry =
      CatchZipError([&] { closed.WriteDeflatedEntryData(deflated.data(), size, Crc32("abc"), 3); });
  EXPECT_EQ(noEntry.cause, CZipException::badFuncParam);
}

TEST(ParallelDeflate, ALevelZlibRefusesIsRaisedByTheWriter) {
  ScratchFolder folder;
  CZipWriter writer((folder / "level.zip").c_str(), false);
  WriteEntry(writer, EntryToWrite{"data", ""});
  const CaughtZipError error = CatchZipError([&] { CParallelDeflate deflate(writer, 12, 2); });
  EXPECT_EQ(error.cause, CZipException::streamError);
}

// The memory a default zip may take is budgeted by MemoryFor: it holds what the object
// allocates, on the heap or in mappings of its own, within a small margin, and ThreadsWithin
// gives the most threads a budget allows.
TEST(ParallelDeflate, MemoryForHoldsWhatTheThreadsAllocate) {
#if defined(TOLVANE_ALLOCATOR_STATISTICS)
  ScratchFolder folder;
  CZipWriter writer((folder / "memory.zip").c_str(), false);
  WriteEntry(writer, EntryToWrite{"data", ""});
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  for (const unsigned threads : {1u, 4u}) {
    const size_t before = inUse();
    CParallelDeflate deflate(writer, 9, threads);
    const size_t allocated = inUse() - before;
    const uint64_t budgeted = CParallelDeflate::MemoryFor(threads);
    EXPECT_LE(allocated, budgeted) << threads << " threads";
    EXPECT_GE(allocated, budgeted * 19 / 20) << threads << " threads";
  }
#else
  GTEST_SKIP() << "the allocator keeps no statistics";
#endif
}

TEST(ParallelDeflate, ThreadsWithinIsTheMostThreadsTheBudgetHolds) {
  for (const unsigned threads : {1u, 2u, 6u, 15u}) {
    const uint64_t memory = CParallelDeflate::MemoryFor(threads);
    EXPECT_EQ(CParallelDeflate::ThreadsWithin(memory), threads);
    EXPECT_EQ(CParallelDeflate::ThreadsWithin(CParallelDeflate::MemoryFor(threads + 1) - 1),
              threads);
    EXPECT_LT(memory, CParallelDeflate::MemoryFor(threads + 1));
  }
  EXPECT_EQ(CParallelDeflate::ThreadsWithin(0), 1u);
}

}  // namespace
