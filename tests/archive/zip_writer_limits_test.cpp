// CZipWriter's field-width guards: 16-bit lengths, and the 32-bit sizes of an entry whose local
// header has no room for 64-bit ones.
#include <gtest/gtest.h>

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

class ZipWriterLimitsTest : public testing::Test {
 protected:
  std::string Path() const { return m_folder / "limits.zip"; }
  ScratchFolder m_folder;
};

TEST_F(ZipWriterLimitsTest, FieldsOf65535BytesAreStoredAndOneMoreIsRefused) {
  enum Field { name, comment, localExtra, globalExtra };
  for (Field field : {name, comment, localExtra, globalExtra}) {
    for (size_t length : {size_t{65535}, size_t{65536}}) {
      EntryToWrite entry{.name = "n", .data = "long field"};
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

// A large entry's Zip64 fields take 20 bytes of the local extra field and up to 28 of the
// central one: the caller's fields must leave that room.
TEST_F(ZipWriterLimitsTest, LargeEntryExtraFieldsLeaveRoomForZip64) {
  struct Case {
    size_t localExtra;
    size_t globalExtra;
    bool refused;
  };
  for (const Case& c : {Case{65515, 65507, false}, Case{65516, 0, true}, Case{0, 65508, true}}) {
    CZipWriter writer(Path().c_str(), false);
    const EntryToWrite entry{.name = "large",
                             .localExtra = std::string(c.localExtra, 'l'),
                             .globalExtra = std::string(c.globalExtra, 'g'),
                             .largeEntry = true};
    EXPECT_EQ(CauseOf([&] { WriteEntry(writer, entry); }),
              c.refused ? CZipException::badFuncParam : 0)
        << c.localExtra << " " << c.globalExtra;
    writer.Close("");
  }
}

// A Unix entry's extended timestamp takes 9 bytes of each extra field, and 9 more beside the
// Zip64 field's room.
TEST_F(ZipWriterLimitsTest, UnixEntryExtraFieldsLeaveRoomForTheExtendedTimestamp) {
  struct Case {
    size_t localExtra;
    size_t globalExtra;
    bool largeEntry;
    bool refused;
  };
  const Case cases[] = {{65526, 65526, false, false}, {65527, 0, false, true},
                        {0, 65527, false, true},      {65506, 65498, true, false},
                        {65507, 0, true, true},       {0, 65499, true, true}};
  for (const Case& c : cases) {
    CZipWriter writer(Path().c_str(), false);
    const EntryToWrite entry{.name = "unix",
                             .localExtra = std::string(c.localExtra, 'l'),
                             .globalExtra = std::string(c.globalExtra, 'g'),
                             .dosDate = 0,
                             .externalAttr = 0100644u << 16,
                             .largeEntry = c.largeEntry};
    EXPECT_EQ(CauseOf([&] { WriteEntry(writer, entry); }),
              c.refused ? CZipException::badFuncParam : 0)
        << c.localExtra << " " << c.globalExtra << " " << c.largeEntry;
    writer.Close("");
    if (!c.refused) {
      const ArchiveRecords records = ReadArchiveRecords(ReadFileBytes(Path()));
      ASSERT_EQ(records.central.size(), 1u);
      // A small large entry's sizes fit their fields: no Zip64 field in the directory.
      EXPECT_EQ(records.central[0].extra.size(), 9 + c.globalExtra);
    }
  }
}

TEST(LargeEntryData, TellsWhetherASizeOrItsDeflateBoundPassesTheField) {
  EXPECT_FALSE(LargeEntryData(0));
  EXPECT_FALSE(LargeEntryData(0x80000000));
  // Deflate may add a little to data it cannot compress: just below the marker is large too.
  EXPECT_TRUE(LargeEntryData(0xFFFFFFFE));
  EXPECT_TRUE(LargeEntryData(0xFFFFFFFF));
  EXPECT_TRUE(LargeEntryData(5ull << 30));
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

}  // namespace
