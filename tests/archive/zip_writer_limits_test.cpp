// CZipWriter's field-width guards: 16-bit lengths and counts, 32-bit sizes and positions. The
// positions near 4 GiB come from sparse files that the writer appends to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "archive/zip_writer.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

constexpr uint64_t kLastPosition = 0xFFFFFFFF;

int CauseOf(const std::function<void()>& action) { return CatchZipError(action).cause; }

// A file of size bytes that takes no room on disk.
void MakeSparseFile(const std::string& path, uint64_t size) {
  WriteFileBytes(path, "");
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

uint64_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<uint64_t>(in.tellg());
}

// The bytes of path from offset to its end.
std::string ReadTail(const std::string& path, uint64_t offset) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ZipWriterLimitsTest : public testing::Test {
 protected:
  std::string Path() const { return m_folder / "limits.zip"; }
  ScratchFolder m_folder;
};

TEST_F(ZipWriterLimitsTest, FieldsOf65535BytesAreStoredAndOneMoreIsRefused) {
  enum Field { name, comment, localExtra, globalExtra };
  for (Field field : {name, comment, localExtra, globalExtra}) {
    for (size_t length : {size_t{65535}, size_t{65536}}) {
      EntrySpec entry{.name = "n", .data = "long field"};
      const std::string bytes(length, 'f');
      if (field == name) entry.name = bytes;
      if (field == comment) entry.comment = bytes;
      if (field == localExtra) entry.localExtra = bytes;
      if (field == globalExtra) entry.globalExtra = bytes;
      CZipWriter writer(Path().c_str(), false);
      WriteEntry(writer, {.name = "kept", .data = "kept data"});
      const int cause = CauseOf([&] { WriteEntry(writer, entry); });
      writer.Close("");
      const std::string archive = ReadFileBytes(Path());
      const ArchiveRecords records = ReadArchiveRecords(archive);
      if (length == 65536) {
        EXPECT_EQ(cause, CZipException::badFuncParam) << "field " << field;
        // The open entry stayed open and nothing of the refused one reached the file.
        ASSERT_EQ(records.central.size(), 1u);
        EXPECT_EQ(RawInflate(EntryData(archive, records.central[0])), "kept data");
        EXPECT_EQ(records.end.centralDirOffset, 34 + records.central[0].compressedSize);
      } else {
        EXPECT_EQ(cause, 0) << "field " << field;
        ASSERT_EQ(records.central.size(), 2u);
        const EntryRecord& central = records.central[1];
        const EntryRecord local = ReadLocalHeader(archive, central.localHeaderOffset);
        EXPECT_EQ(central.name, entry.name);
        EXPECT_EQ(central.comment, entry.comment);
        EXPECT_EQ(central.extra, entry.globalExtra);
        EXPECT_EQ(local.extra, entry.localExtra);
        EXPECT_EQ(RawInflate(EntryData(archive, central)), "long field");
      }
    }
  }
}

TEST_F(ZipWriterLimitsTest, ArchiveCommentOf65536BytesIsRefusedBeforeAnythingChanges) {
  CZipWriter writer(Path().c_str(), false);
  WriteEntry(writer, {.name = "open", .data = "abc"});
  EXPECT_EQ(CauseOf([&] { writer.Close(std::string(65536, 'c')); }), CZipException::badFuncParam);
  EXPECT_FALSE(writer.IsClosed());
  writer.WriteEntryData("def", 3);  // the entry is still open
  writer.Close(std::string(65535, 'c'));
  const ArchiveRecords records = ReadArchiveRecords(ReadFileBytes(Path()));
  EXPECT_EQ(records.end.comment, std::string(65535, 'c'));
  EXPECT_EQ(records.central[0].uncompressedSize, 6u);
}

TEST_F(ZipWriterLimitsTest, The65536thEntryIsRefused) {
  CZipWriter writer(Path().c_str(), false);
  ZipNewEntryInfo info;
  info.dosDate = 0x285D6DAF;
  for (int i = 0; i < 65535; ++i) {
    writer.OpenEntry("e", &info, 1, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
  }
  // 65534 entries closed and one open: the next would be the 65536th.
  EXPECT_EQ(CauseOf([&] { writer.OpenEntry("x", &info, 1, "", nullptr, 0, nullptr, 0, 8); }),
            CZipException::badFuncParam);
  writer.WriteEntryData("last", 4);  // still open
  writer.CloseEntry();
  EXPECT_EQ(CauseOf([&] { writer.OpenEntry("x", &info, 1, "", nullptr, 0, nullptr, 0, 8); }),
            CZipException::badFuncParam);
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  const ArchiveRecords records = ReadArchiveRecords(bytes);
  EXPECT_EQ(records.end.entriesOnDisk, 65535u);
  EXPECT_EQ(records.end.totalEntries, 65535u);
  ASSERT_EQ(records.central.size(), 65535u);
  EXPECT_EQ(records.central.back().crc, Crc32("last"));
  EXPECT_EQ(records.end.centralDirSize, 65535u * 47);
}

// 0xFFFFFFFF itself is refused too: in a size field it is the Zip64 marker, which readers
// follow to a Zip64 field.
TEST_F(ZipWriterLimitsTest, UncompressedCountReachingTheZip64MarkerIsRefused) {
  CZipWriter writer(Path().c_str(), false);
  WriteEntry(writer, {.name = "zeros", .level = 1});
  const std::string zeros(1 << 20, '\0');
  uint32_t crc = 0;
  uint64_t total = 0;
  // Cheap to deflate: level 1 turns 4 GiB of zeros into a few MiB.
  while (total + zeros.size() <= kLastPosition) {
    writer.WriteEntryData(zeros.data(), static_cast<unsigned>(zeros.size()));
    crc = static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size())));
    total += zeros.size();
  }
  const unsigned rest = static_cast<unsigned>(kLastPosition - total);
  EXPECT_EQ(CauseOf([&] { writer.WriteEntryData(zeros.data(), rest); }),
            CZipException::badFuncParam);
  writer.WriteEntryData(zeros.data(), rest - 1);  // reaches 0xFFFFFFFE
  crc = static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), rest - 1));
  EXPECT_EQ(CauseOf([&] { writer.WriteEntryData(zeros.data(), 1); }), CZipException::badFuncParam);
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  const ArchiveRecords records = ReadArchiveRecords(bytes);
  EXPECT_EQ(records.central[0].uncompressedSize, 0xFFFFFFFEu);
  EXPECT_EQ(records.central[0].crc, crc);
  EXPECT_EQ(ReadLocalHeader(bytes, 0).uncompressedSize, 0xFFFFFFFEu);
}

TEST_F(ZipWriterLimitsTest, LocalHeaderEndingPastTheLastPositionIsRefused) {
  const uint64_t start = kLastPosition - 40;
  MakeSparseFile(Path(), start);
  {
    CZipWriter writer(Path().c_str(), true);
    ZipNewEntryInfo info;
    EXPECT_EQ(
        CauseOf([&] { writer.OpenEntry("12345678901", &info, 9, "", nullptr, 0, nullptr, 0, 8); }),
        CZipException::badFuncParam);
    // Exactly up to the last position: accepted. The data's first byte cannot follow.
    writer.OpenEntry("1234567890", &info, 9, "", nullptr, 0, nullptr, 0, 8);
    EXPECT_EQ(CauseOf([&] { writer.CloseEntry(); }), CZipException::badFuncParam);
  }
  EXPECT_EQ(FileSize(Path()), kLastPosition);
  const EntryRecord local = ReadLocalHeader(ReadTail(Path(), start), 0);
  EXPECT_EQ(local.name, "1234567890");
}

TEST_F(ZipWriterLimitsTest, CompressedDataEndingPastTheLastPositionIsRefused) {
  const uint64_t start = kLastPosition - 100000;
  MakeSparseFile(Path(), start);
  {
    CZipWriter writer(Path().c_str(), true);
    WriteEntry(writer, {.name = "d"});
    const std::string data = RandomBytes(200000);
    int cause = 0;
    for (size_t offset = 0; offset < data.size() && cause == 0; offset += 2048) {
      cause = CauseOf([&] { writer.WriteEntryData(data.data() + offset, 2048); });
    }
    EXPECT_EQ(cause, CZipException::badFuncParam);
  }
  // Every full buffer that fitted went out, the one that did not was held back.
  const uint64_t size = FileSize(Path());
  EXPECT_LE(size, kLastPosition);
  EXPECT_GT(size, kLastPosition - ZipWriteEntry::kOutBufferSize);
}

TEST_F(ZipWriterLimitsTest, DirectoryAndEndRecordMustEndByTheLastPosition) {
  const uint64_t start = kLastPosition - 200;
  MakeSparseFile(Path(), start);
  CZipWriter writer(Path().c_str(), true);
  WriteEntry(writer, {.name = "x", .data = "abc"});  // 36 bytes; its central header 47
  const std::string tooLong(200 - 36 - 47 - 22 + 1, 'c');
  EXPECT_EQ(CauseOf([&] { writer.Close(tooLong); }), CZipException::badFuncParam);
  EXPECT_FALSE(writer.IsClosed());
  writer.Close(tooLong.substr(1));
  EXPECT_EQ(FileSize(Path()), kLastPosition);
  const std::string tail = ReadTail(Path(), start);
  const EndRecordFields end = ReadEndRecord(tail, 36 + 47);
  // Offsets are absolute: the directory lies start + 36 bytes into the file.
  EXPECT_EQ(end.centralDirOffset, start + 36);
  EXPECT_EQ(end.centralDirSize, 47u);
  EXPECT_EQ(end.totalEntries, 1u);
  EXPECT_EQ(end.comment, tooLong.substr(1));
  const EntryRecord central = ReadCentralHeader(tail, 36);
  EXPECT_EQ(central.localHeaderOffset, start);
  EXPECT_EQ(central.crc, Crc32("abc"));
}

}  // namespace
