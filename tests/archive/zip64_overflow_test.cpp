// Zip64 in the writer and the reader at the points where a field overflows: an entry size just
// below and at 0xFFFFFFFF, a local header and a central directory just below, at and past
// 4 GiB, and the 65535th and 65536th entry. Below each point the records are the plain ones;
// at it, exactly the overflowing values go to Zip64 records, and the reader reads them back.
// Positions past 4 GiB come from sparse files that the writer appends to; the large entries are
// zeros at level 1, which deflate cheaply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

constexpr uint64_t kMarker = 0xFFFFFFFF;
constexpr uint64_t kFiveGiB = 5ull << 30;

// The Zip64 end record and locator in front of the end record at endOffset of tail, which
// starts at the file position tailStart; empty when there are none.
std::string Zip64Trailer(const std::string& tail, size_t endOffset) {
  if (endOffset < 76 || ReadLittleEndian(tail, endOffset - 20, 4) != 0x07064b50) return "";
  return tail.substr(endOffset - 76, 76);
}

struct OffsetRow {
  uint64_t start;  // where the entry's local header starts
  bool offsetMarked;
  bool directoryMarked;
};

class Zip64OffsetTest : public testing::TestWithParam<OffsetRow> {
 protected:
  ScratchFolder m_folder;
};

// Entry "x" holding "abc" is 36 bytes at level 9: the central directory starts 36 bytes behind
// the local header.
TEST_P(Zip64OffsetTest, OffsetsGoToZip64RecordsFromTheMarkerOn) {
  const OffsetRow row = GetParam();
  const std::string path = m_folder / "offset.zip";
  MakeSparseFile(path, row.start);
  {
    CZipWriter writer(path.c_str(), true);
    WriteEntry(writer, {.name = "x", .data = "abc"});
    writer.Close("");
  }
  const std::string tail = ReadFileTail(path, row.start);
  const EntryRecord central = ReadCentralHeader(tail, 36);
  EXPECT_EQ(central.localHeaderOffset, row.offsetMarked ? kMarker : row.start);
  EXPECT_EQ(central.extra, row.offsetMarked ? Zip64CentralExtra({row.start}) : "");
  EXPECT_EQ(central.versionNeeded, row.offsetMarked ? 45u : 20u);
  EXPECT_EQ(ReadLocalHeader(tail, 0).versionNeeded, 20u);

  const size_t centralEnd = 36 + 47 + central.extra.size();
  const uint64_t directoryOffset = row.start + 36;
  const std::string trailer = Zip64Trailer(tail, tail.size() - 22);
  const EndRecordFields end = ReadEndRecord(tail, tail.size() - 22);
  EXPECT_EQ(end.centralDirOffset, row.directoryMarked ? kMarker : directoryOffset);
  EXPECT_EQ(end.centralDirSize, centralEnd - 36);
  EXPECT_EQ(end.totalEntries, 1u);
  if (row.directoryMarked) {
    Zip64EndRecordFields zip64;
    zip64.versionMadeBy = central.versionMadeBy;
    zip64.centralDirSize = centralEnd - 36;
    zip64.centralDirOffset = directoryOffset;
    EXPECT_EQ(trailer,
              Zip64EndRecord(zip64) + Zip64Locator({.recordOffset = row.start + centralEnd}));
  } else {
    EXPECT_EQ(trailer, "");
    EXPECT_EQ(tail.size(), centralEnd + 22);
  }

  CZipReader reader(path.c_str());
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(info.uncompressedSize, 3u);
  EXPECT_EQ(ReadWholeEntry(reader), "abc");
  reader.Close();
}

INSTANTIATE_TEST_SUITE_P(OverflowPoints, Zip64OffsetTest,
                         testing::Values(OffsetRow{kMarker - 1 - 36, false, false},
                                         OffsetRow{kMarker - 36, false, true},
                                         OffsetRow{kMarker - 1, false, true},
                                         OffsetRow{kMarker, true, true},
                                         OffsetRow{kFiveGiB, true, true}));

// An entry without largeEntry stops below the marker (zip_writer_limits_test.cpp).
struct SizeRow {
  uint64_t size;
  bool largeEntry;
};

class Zip64SizeTest : public testing::TestWithParam<SizeRow> {
 protected:
  ScratchFolder m_folder;
};

// Level 1 turns 4 GiB of zeros into a few MiB; the archive is read back whole, CRC included.
TEST_P(Zip64SizeTest, LargeEntrySizesGoToZip64Fields) {
  const SizeRow row = GetParam();
  const std::string path = m_folder / "size.zip";
  const std::string zeros(1 << 20, '\0');
  {
    CZipWriter writer(path.c_str(), false);
    WriteEntry(writer, {.name = "zeros", .level = 1, .largeEntry = row.largeEntry});
    for (uint64_t done = 0; done < row.size;) {
      const uint64_t count = std::min<uint64_t>(zeros.size(), row.size - done);
      writer.WriteEntryData(zeros.data(), static_cast<unsigned>(count));
      done += count;
    }
    writer.Close("");
  }
  const std::string bytes = ReadFileBytes(path);
  const ArchiveRecords records = ReadArchiveRecords(bytes);
  ASSERT_EQ(records.central.size(), 1u);
  const EntryRecord& central = records.central[0];
  const EntryRecord local = ReadLocalHeader(bytes, 0);
  const bool marked = row.size >= kMarker;
  EXPECT_EQ(central.uncompressedSize, marked ? kMarker : row.size);
  EXPECT_EQ(central.extra, marked ? Zip64CentralExtra({row.size}) : "");
  EXPECT_EQ(central.versionNeeded, row.largeEntry ? 45u : 20u);
  EXPECT_EQ(local.versionNeeded, central.versionNeeded);
  if (row.largeEntry) {
    EXPECT_EQ(local.uncompressedSize, kMarker);
    EXPECT_EQ(local.compressedSize, kMarker);
    EXPECT_EQ(local.extra, Zip64LocalExtra(row.size, central.compressedSize));
  } else {
    EXPECT_EQ(local.uncompressedSize, row.size);
    EXPECT_EQ(local.extra, "");
  }

  CZipReader reader(path.c_str());
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(info.uncompressedSize, row.size);
  EXPECT_EQ(info.compressedSize, central.compressedSize);
  reader.OpenEntry();
  std::string piece(1 << 20, '\1');
  uint64_t total = 0;
  bool allZeros = true;
  for (int32_t got; (got = reader.ReadEntryData(piece.data(), 1 << 20)) > 0;) {
    allZeros = allZeros && piece.find_first_not_of('\0', 0) >= static_cast<size_t>(got);
    total += static_cast<uint64_t>(got);
  }
  EXPECT_EQ(total, row.size);
  EXPECT_TRUE(allZeros);
  EXPECT_NO_THROW(reader.Close());  // the CRC-32 check
}

INSTANTIATE_TEST_SUITE_P(OverflowPoints, Zip64SizeTest,
                         testing::Values(SizeRow{kMarker - 1, true}, SizeRow{kMarker, true}));

class Zip64CountTest : public testing::TestWithParam<uint64_t> {
 protected:
  ScratchFolder m_folder;
};

// Every entry is "e", empty, at level 1: 33 bytes locally and 47 in the central directory.
TEST_P(Zip64CountTest, EntryCountGoesToTheZip64EndRecordFromTheMarkerOn) {
  const uint64_t count = GetParam();
  const std::string path = m_folder / "count.zip";
  {
    CZipWriter writer(path.c_str(), false);
    ZipNewEntryInfo info;
    info.dosDate = 0x285D6DAF;
    for (uint64_t i = 0; i < count; ++i) {
      writer.OpenEntry("e", &info, 1, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
    }
    writer.Close("");
  }
  const std::string bytes = ReadFileBytes(path);
  const size_t endOffset = bytes.size() - 22;
  const EndRecordFields end = ReadEndRecord(bytes, endOffset);
  const bool marked = count >= 0xFFFF;
  EXPECT_EQ(end.totalEntries, marked ? 0xFFFFu : count);
  EXPECT_EQ(end.entriesOnDisk, end.totalEntries);
  EXPECT_EQ(end.centralDirOffset, count * 33);
  EXPECT_EQ(end.centralDirSize, count * 47);
  if (marked) {
    Zip64EndRecordFields zip64;
    zip64.versionMadeBy =
        static_cast<uint32_t>(ReadLittleEndian(bytes, static_cast<size_t>(count * 33 + 4), 2));
    zip64.entriesOnDisk = zip64.totalEntries = count;
    zip64.centralDirSize = count * 47;
    zip64.centralDirOffset = count * 33;
    EXPECT_EQ(Zip64Trailer(bytes, endOffset),
              Zip64EndRecord(zip64) + Zip64Locator({.recordOffset = count * 80}));
  } else {
    EXPECT_EQ(endOffset, count * 80);
  }
  CZipReader reader(path.c_str());
  EXPECT_EQ(ReadWholeEntry(reader), "");
  reader.Close();
}

INSTANTIATE_TEST_SUITE_P(OverflowPoints, Zip64CountTest, testing::Values(65534, 65535, 65536));

}  // namespace
