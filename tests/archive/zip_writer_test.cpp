// CZipWriter: the bytes of each record, the data zlib gets, entry order, appending, and the
// behaviour in each state. The records are read back field by field; zlib checks the data.
#include "archive/zip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

// Checks archives written by CZipWriter against two independent sources: records parsed back from
// the file's bytes, and zlib run directly on the same data. ExpectedCentral derives from an
// EntryToWrite the header it should lead to, and ExpectSameFields compares that with what was read
// back. Tests using the ZipWriterTest fixture share one path, so a later write in a test replaces
// the earlier file unless it appends. A writer has to be closed before its archive is parsed,
// because the central directory and the end record reach the file only then.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// The central header the writer must produce for entry, closed with data compressed at its
// level, at offset.
EntryRecord ExpectedCentral(const EntryToWrite& entry, uint32_t flag, uint32_t offset) {
  // Members not set here keep EntryRecord's own defaults, and ExpectSameFields compares those too.
  EntryRecord record;
  // An entry that carries a Unix mode is made by Unix (host 3), version 2.0.
  record.versionMadeBy = (entry.externalAttr >> 16) != 0 ? 0x0314 : 0;
  record.flag = flag;
  record.dosDate = entry.dosDate;
  record.crc = Crc32(entry.data);
  // The size comes from running zlib over the whole data at the entry's level, so it holds only if
  // the writer feeds deflate as a single stream with the same settings.
  record.compressedSize = static_cast<uint32_t>(RawDeflate(entry.data, entry.level).size());
  record.uncompressedSize = static_cast<uint32_t>(entry.data.size());
  // A nameless entry is stored as "-", so its name counts as one byte in every offset worked out
  // from this record.
  record.name = entry.name.empty() ? "-" : entry.name;
  // Only the caller's field is expected here. An entry that also gets an extended timestamp needs
  // that put in front, so this helper doesn't fit such entries as it stands.
  record.extra = entry.globalExtra;
  record.comment = entry.comment;
  // The directory has 16 bits for this value, so the upper bits are dropped: 0x12345 is expected
  // back as 0x2345.
  record.internalAttr = entry.internalAttr & 0xFFFF;
  record.externalAttr = entry.externalAttr;
  record.localHeaderOffset = offset;
  return record;
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs instead of stopping
// at the first.
void ExpectSameFields(const EntryRecord& actual, const EntryRecord& expected) {
  EXPECT_EQ(actual.versionMadeBy, expected.versionMadeBy);
  EXPECT_EQ(actual.versionNeeded, expected.versionNeeded);
  EXPECT_EQ(actual.flag, expected.flag);
  EXPECT_EQ(actual.method, expected.method);
  EXPECT_EQ(actual.dosDate, expected.dosDate);
  EXPECT_EQ(actual.crc, expected.crc);
  EXPECT_EQ(actual.compressedSize, expected.compressedSize);
  EXPECT_EQ(actual.uncompressedSize, expected.uncompressedSize);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.extra, expected.extra);
  EXPECT_EQ(actual.comment, expected.comment);
  EXPECT_EQ(actual.diskNumberStart, expected.diskNumberStart);
  EXPECT_EQ(actual.internalAttr, expected.internalAttr);
  EXPECT_EQ(actual.externalAttr, expected.externalAttr);
  EXPECT_EQ(actual.localHeaderOffset, expected.localHeaderOffset);
}

// GoogleTest builds a new fixture object for each test, so each test has its own ScratchFolder,
// while writes within one test share the same file.
class ZipWriterTest : public testing::Test {
 protected:
  std::string Path() const { return m_folder / "out.zip"; }
  ScratchFolder m_folder;
};

TEST_F(ZipWriterTest, EmptyArchiveIsOneEndRecordAndItsComment) {
  // With no entries the counts, directory size, directory offset and comment length are all zero:
  // a 4-byte signature and 18 zero bytes make the 22-byte record.
  EXPECT_EQ(WriteArchive(Path(), {}),
            Bytes({0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::string withComment = WriteArchive(Path(), {}, "note");
  ASSERT_EQ(withComment.size(), 26u);
  // The comment length is the last field of the fixed record, at offset 20, low byte first. The
  // four bytes of "note" follow it, which gives 22 + 4 = 26 bytes.
  EXPECT_EQ(withComment.substr(20), Bytes({4, 0}) + "note");
}

TEST_F(ZipWriterTest, OneEntryHoldsTheFixedFieldsInBothHeaders) {
  EntryToWrite entry{.name = "a.txt", .data = TextLikeBytes(5000)};
  // Deliberately wider than the 16-bit field, to show that the writer cuts it to 0x2345 and does
  // not let it spill into the neighbouring field.
  entry.internalAttr = 0x12345;
  // The upper half, 0x81A4, is the Unix mode 0100644, so the central header must also name Unix as
  // its maker. The low byte holds the DOS attributes.
  entry.externalAttr = 0x81A40020;
  const std::string bytes = WriteArchive(Path(), {entry});

  EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
  size_t dataOffset = 0;
  const EntryRecord local = ReadLocalHeader(bytes, 0, &dataOffset);
  EXPECT_EQ(dataOffset, 35u);  // 30 bytes and the 5-byte name
  // Flag 2 goes with level 9, the level this entry is deflated at when none is given.
  const EntryRecord expected = ExpectedCentral(entry, 2, 0);
  EntryRecord expectedLocal = expected;  // the central-only fields read back as 0 and empty
  expectedLocal.versionMadeBy = 0;
  expectedLocal.internalAttr = 0;
  expectedLocal.externalAttr = 0;
  ExpectSameFields(local, expectedLocal);
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  ASSERT_EQ(archive.central.size(), 1u);
  ExpectSameFields(archive.central[0], expected);
  EXPECT_EQ(archive.end.entriesOnDisk, 1u);
  EXPECT_EQ(archive.end.totalEntries, 1u);
  // The directory starts right behind the data: 30 header bytes, 5 name bytes, then the compressed
  // bytes. Its single header takes 46 + 5 = 51 bytes, and the 22-byte end record closes the file.
  EXPECT_EQ(archive.end.centralDirOffset, 35u + expected.compressedSize);
  EXPECT_EQ(archive.end.centralDirSize, 51u);
  EXPECT_EQ(archive.endOffset, 35u + expected.compressedSize + 51u);
  EXPECT_EQ(bytes.size(), archive.endOffset + 22);
  // The central header is exactly the record an independent builder makes of the same fields.
  EXPECT_EQ(bytes.substr(archive.end.centralDirOffset, 51), CentralHeader(expected));
  // Comparing the compressed bytes pins the deflate settings. Inflating them on the next line
  // separately shows that they give the data back.
  EXPECT_EQ(EntryData(bytes, archive.central[0]), RawDeflate(entry.data, 9));
  EXPECT_EQ(RawInflate(EntryData(bytes, archive.central[0])), entry.data);
}

// Bits 1 and 2 of the flag word tell how hard deflate tried: both for level 1, bit 2 alone for
// level 2, bit 1 alone for levels 8 and 9, neither for the rest. Level -1 is zlib's default level
// and leaves both clear.
TEST_F(ZipWriterTest, LevelSetsTheFlagBitsAndZlibsDataForThatLevel) {
  const struct {
    int level;
    uint32_t flag;
  } cases[] = {{-1, 0}, {1, 6}, {2, 4}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 2}, {9, 2}};
  const std::string data = TextLikeBytes(40000, 7);
  for (const auto& c : cases) {
    const EntryToWrite entry{.name = "f", .data = data, .level = c.level};
    const std::string bytes = WriteArchive(Path(), {entry});
    const ArchiveRecords archive = ReadArchiveRecords(bytes);
    ASSERT_EQ(archive.central.size(), 1u);
    EXPECT_EQ(archive.central[0].flag, c.flag) << "level " << c.level;
    EXPECT_EQ(ReadLocalHeader(bytes, 0).flag, c.flag) << "level " << c.level;
    EXPECT_EQ(EntryData(bytes, archive.central[0]), RawDeflate(data, c.level))
        << "level " << c.level;
  }
}

// How the caller cuts up the data must not show in the output, so each piece size, from single
// bytes to everything at once, has to give the same compressed bytes and CRC.
TEST_F(ZipWriterTest, DataIsZlibsWhateverThePieceSizes) {
  const std::string data = TextLikeBytes(150000, 3) + RandomBytes(40000, 4);
  const std::string expected = RawDeflate(data, 9);
  // Without more than two buffers of output the writer's flushing between pieces would go
  // untested. The random part of the data hardly compresses and keeps the output large.
  ASSERT_GT(expected.size(), 2u * ZipWriteEntry::kOutBufferSize);
  for (size_t piece : {size_t{1} << 0, size_t{777}, size_t{2048}, size_t{16384}, data.size()}) {
    CZipWriter writer(Path().c_str(), false);
    WriteEntry(writer, {.name = "big", .data = data}, piece);
    writer.Close("");
    const std::string bytes = ReadFileBytes(Path());
    const ArchiveRecords archive = ReadArchiveRecords(bytes);
    EXPECT_EQ(EntryData(bytes, archive.central[0]), expected) << "pieces of " << piece;
    // The data fills exactly the bytes between the local header and the central directory.
    EXPECT_EQ(archive.end.centralDirOffset, 33u + expected.size());
    EXPECT_EQ(archive.central[0].crc, Crc32(data));
  }
}

TEST_F(ZipWriterTest, EmptyNameIsStoredAsDash) {
  const std::string bytes = WriteArchive(Path(), {{.name = "", .data = "x"}});
  EXPECT_EQ(ReadLocalHeader(bytes, 0).name, "-");
  EXPECT_EQ(ReadArchiveRecords(bytes).central[0].name, "-");
}

// Bit 11 (0x800) declares a name to be UTF-8. It is set only when the name has bytes beyond ASCII
// and they form valid UTF-8. A lone lead byte such as \xC3 fails that, and plain ASCII needs no
// claim. The 2 in each flag comes from the level.
TEST_F(ZipWriterTest, Utf8NamesAloneGetBitEleven) {
  const struct {
    std::string name;
    uint32_t flag;
  } cases[] = {{"plain.txt", 2},
               {"caf\xC3\xA9.txt", 2 | 0x800},
               {"\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\x84", 2 | 0x800},
               {"caf\xE9.txt", 2},  // Latin-1: not UTF-8, so no claim is made
               {"\xC3", 2}};
  for (const auto& c : cases) {
    const std::string bytes = WriteArchive(Path(), {{.name = c.name, .data = "abc"}});
    const EntryRecord local = ReadLocalHeader(bytes, 0);
    EXPECT_EQ(local.flag, c.flag) << testing::PrintToString(c.name);
    EXPECT_EQ(local.name, c.name);
    EXPECT_EQ(ReadArchiveRecords(bytes).central[0].flag, c.flag);
  }
}

TEST_F(ZipWriterTest, StoredDosWordPassesUnchangedAndZeroDerivesItFromModTime) {
  {
    // A POSIX rule string spells out the offset and the changeover dates itself, so the result
    // does not depend on an installed time zone database.
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    CZipWriter writer(Path().c_str(), false);
    ZipNewEntryInfo info;
    info.dosDate = 0x12345678;
    info.modTime = 0;
    writer.OpenEntry("given", &info, 9, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
    // Zero is the signal to derive the word from modTime. A nonzero word is stored as given, even
    // where modTime disagrees with it, as in the entry before.
    info.dosDate = 0;
    info.modTime = 951828330;  // 29 February 2000 12:45:30 UTC, 13:45:30 in the zone
    writer.OpenEntry("derived", &info, 9, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
    writer.Close("");
  }
  const ArchiveRecords archive = ReadArchiveRecords(ReadFileBytes(Path()));
  ASSERT_EQ(archive.central.size(), 2u);
  EXPECT_EQ(archive.central[0].dosDate, 0x12345678u);
  // The upper half is the date: (2000 - 1980) * 512 + 2 * 32 + 29 = 0x285D. The lower half is the
  // time: 13 * 2048 + 45 * 32 + 30 / 2 = 0x6DAF. Seconds are kept in steps of two.
  EXPECT_EQ(archive.central[1].dosDate, 0x285D6DAFu);
  EXPECT_EQ(ReadLocalHeader(ReadFileBytes(Path()), archive.central[1].localHeaderOffset).dosDate,
            0x285D6DAFu);
}

// An entry without data still goes through deflate, whose final empty block takes two bytes. The
// compressed size is therefore 2 while the CRC and the uncompressed size stay 0.
TEST_F(ZipWriterTest, EmptyEntryHoldsZlibsEmptyFinalBlock) {
  const std::string bytes = WriteArchive(Path(), {{.name = "empty"}});
  const EntryRecord central = ReadArchiveRecords(bytes).central[0];
  EXPECT_EQ(central.crc, 0u);
  EXPECT_EQ(central.uncompressedSize, 0u);
  EXPECT_EQ(EntryData(bytes, central), RawDeflate("", 9));
  EXPECT_EQ(central.compressedSize, 2u);
}

TEST_F(ZipWriterTest, ZeroCountChangesNothingAndNullPointerRestartsTheCrc) {
  CZipWriter writer(Path().c_str(), false);
  WriteEntry(writer, {.name = "zero", .data = "abc"});
  // A count of zero with a valid pointer leaves CRC, sizes and stream alone, so the entry ends up
  // as if "abcdef" had been written in one go.
  writer.WriteEntryData("ignored", 0);
  writer.WriteEntryData("def", 3);
  WriteEntry(writer, {.name = "null", .data = "abc"});
  // zlib's crc32 returns its starting value when given a null buffer, so this call resets the
  // running CRC. The stream and the byte count go on: the entry holds all six bytes, but its
  // stored CRC covers only "def".
  EXPECT_EQ(writer.WriteEntryData(nullptr, 0), 0);
  writer.WriteEntryData("def", 3);
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  EXPECT_EQ(archive.central[0].crc, Crc32("abcdef"));
  EXPECT_EQ(EntryData(bytes, archive.central[0]), RawDeflate("abcdef", 9));
  EXPECT_EQ(archive.central[1].crc, Crc32("def"));
  EXPECT_EQ(archive.central[1].uncompressedSize, 6u);
  EXPECT_EQ(RawInflate(EntryData(bytes, archive.central[1])), "abcdef");
}

TEST_F(ZipWriterTest, OpeningAnEntryFinishesTheOpenOne) {
  CZipWriter writer(Path().c_str(), false);
  const EntryToWrite first{.name = "one", .data = TextLikeBytes(3000, 1)};
  const EntryToWrite second{.name = "two", .data = TextLikeBytes(3000, 2), .comment = "c"};
  WriteEntry(writer, first);
  WriteEntry(writer, second);  // no CloseEntry in between
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  ASSERT_EQ(archive.end.totalEntries, 2u);
  const EntryRecord expectedFirst = ExpectedCentral(first, 2, 0);
  ExpectSameFields(archive.central[0], expectedFirst);
  // The second entry starts behind the first one's 30-byte header, 3-byte name and compressed
  // data, which holds only if opening it flushed the first completely.
  ExpectSameFields(archive.central[1],
                   ExpectedCentral(second, 2, 33 + expectedFirst.compressedSize));
  // The CRC is known only after the data has been written, yet it stands in the header ahead of
  // it. A right value here shows that the implicit close went back and filled in the local header.
  EXPECT_EQ(ReadLocalHeader(bytes, 0).crc, expectedFirst.crc);
}

TEST_F(ZipWriterTest, ExtraFieldsGoToTheirHeadersAndCommentsToTheDirectory) {
  // The two extra fields differ in content and length, so swapping them would show in either
  // header. The entry comment has no place in the local header and adds its 13 bytes to the
  // directory alone.
  const EntryToWrite entry{.name = "e",
                           .data = "payload",
                           .comment = "entry comment",
                           .localExtra = Bytes({0x55, 0x54, 5, 0, 1, 2, 3, 4, 5}),
                           .globalExtra = Bytes({0x75, 0x70, 1, 0, 9})};
  const std::string bytes = WriteArchive(Path(), {entry}, "archive comment");
  size_t dataOffset = 0;
  const EntryRecord local = ReadLocalHeader(bytes, 0, &dataOffset);
  EXPECT_EQ(local.extra, entry.localExtra);
  EXPECT_EQ(dataOffset, 30u + 1 + 9);
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  ExpectSameFields(archive.central[0], ExpectedCentral(entry, 2, 0));
  EXPECT_EQ(archive.end.comment, "archive comment");
  EXPECT_EQ(archive.end.centralDirSize, 46u + 1 + 5 + 13);
}

// An entry made by Unix whose DOS word comes from its time carries that time in UTC too, in an
// extended timestamp field in front of the caller's extra fields; every other entry carries
// exactly what it is given.
TEST_F(ZipWriterTest, UnixEntryCarriesItsTimeInUtcInFrontOfTheCallersExtraFields) {
  const ScopedTimeZone zone("Europe/Berlin");
  // A nonzero upper half makes this a Unix entry. The value is 0x81A40020: mode 0100644 with the
  // DOS attribute byte 0x20 below it.
  constexpr uint32_t kUnixFile = 0100644u << 16 | 0x20;
  struct Case {
    const char* what;
    uint32_t externalAttr;
    uint32_t dosDate;
    time_t modTime;
    bool timestamp;
  };
  // The timestamp needs three things at once: a Unix mode, a DOS word of 0, and a time from 0 to
  // 0x7FFFFFFF. Each false row breaks exactly one of them, and the rows at 0 and 0x7FFFFFFF fix
  // both ends of the range as included.
  const Case cases[] = {
      {"Unix entry, time from modTime", kUnixFile, 0, 1564644614, true},
      {"at 1970", kUnixFile, 0, 0, true},
      {"at the last 32-bit second", kUnixFile, 0, 0x7FFFFFFF, true},
      {"DOS word given", kUnixFile, 0x285D6DAF, 1564644614, false},
      {"DOS attributes only", 0x20, 0, 1564644614, false},
      {"before 1970", kUnixFile, 0, -86400, false},
      {"past 2038", kUnixFile, 0, 0x80000000LL, false},
  };
  const std::string local = Bytes({0x99, 0x99, 1, 0, 7});
  const std::string central = Bytes({0x75, 0x70, 1, 0, 9});
  for (const Case& c : cases) {
    const EntryToWrite entry{.name = "t",
                             .data = "time",
                             .localExtra = local,
                             .globalExtra = central,
                             .dosDate = c.dosDate,
                             .modTime = c.modTime,
                             .externalAttr = c.externalAttr};
    const std::string bytes = WriteArchive(Path(), {entry});
    const std::string timestamp =
        c.timestamp ? ExtendedTimestampExtra(1, {static_cast<uint32_t>(c.modTime)}) : "";
    size_t dataOffset = 0;
    EXPECT_EQ(ReadLocalHeader(bytes, 0, &dataOffset).extra, timestamp + local) << c.what;
    // The data must start behind the enlarged extra field: at 30 + 1 + 9 + 5 = 45 with the
    // timestamp, at 36 without it.
    EXPECT_EQ(RawInflate(bytes.substr(dataOffset, RawDeflate("time").size())), "time") << c.what;
    const ArchiveRecords archive = ReadArchiveRecords(bytes);
    EXPECT_EQ(archive.central[0].extra, timestamp + central) << c.what;
  }
}

TEST_F(ZipWriterTest, CentralDirectoryOverSeveralBlocksComesOutInClosingOrder) {
  std::vector<EntryToWrite> entries;
  std::string expectedDirectory;
  uint32_t offset = 0;
  for (int i = 0; i < 80; ++i) {
    // The growing comment makes each central header longer than the one before, from 46 + 54 = 100
    // bytes for entry 0 to 46 + 55 + 79 = 180 for entry 79, so the headers do not line up in a
    // regular pattern.
    EntryToWrite entry{
        .name = "folder/entry-" + std::to_string(i) + std::string(40, 'n'),
        .data = TextLikeBytes(100 + static_cast<size_t>(i), static_cast<unsigned>(i)),
        .comment = std::string(static_cast<size_t>(i), 'c')};
    const EntryRecord central = ExpectedCentral(entry, 2, offset);
    expectedDirectory += CentralHeader(central);
    // Advances past one local header, its name and its data. These entries have no local extra
    // field, which would have to be added here.
    offset += 30 + static_cast<uint32_t>(central.name.size()) + central.compressedSize;
    entries.push_back(entry);
  }
  // Makes sure that the directory really spans more than two blocks. If kBlockSize grows, this
  // fails instead of letting the test pass without crossing a block.
  ASSERT_GT(expectedDirectory.size(), 2u * ZipCentralDirBuffer::kBlockSize);
  const std::string bytes = WriteArchive(Path(), entries);
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  EXPECT_EQ(archive.end.totalEntries, 80u);
  EXPECT_EQ(archive.end.centralDirOffset, offset);
  EXPECT_EQ(bytes.substr(offset, archive.end.centralDirSize), expectedDirectory);
}

// Appending starts a new archive behind the old bytes and does not merge the two: the old
// directory stays where it was, and the new end record counts only the two new entries.
TEST_F(ZipWriterTest, AppendingLeavesTheFileAheadAndStoresAbsoluteOffsets) {
  const std::string before = WriteArchive(Path(), {{.name = "old", .data = "old data"}}, "old");
  const EntryToWrite first{.name = "new1", .data = TextLikeBytes(900)};
  const EntryToWrite second{.name = "new2", .data = RandomBytes(300)};
  const std::string after = WriteArchive(Path(), {first, second}, "", true);
  EXPECT_EQ(after.substr(0, before.size()), before);
  const ArchiveRecords archive = ReadArchiveRecords(after);
  EXPECT_EQ(archive.end.totalEntries, 2u);
  EXPECT_EQ(archive.end.entriesOnDisk, 2u);
  // Offsets count from the start of the file, not from where the appended part begins, so the old
  // length goes into every expected offset. The 34 below is the 30-byte header plus a 4-byte name.
  const uint32_t start = static_cast<uint32_t>(before.size());
  const EntryRecord expectedFirst = ExpectedCentral(first, 2, start);
  ExpectSameFields(archive.central[0], expectedFirst);
  ExpectSameFields(archive.central[1],
                   ExpectedCentral(second, 2, start + 34 + expectedFirst.compressedSize));
  EXPECT_EQ(archive.end.centralDirOffset,
            archive.central[1].localHeaderOffset + 34 + archive.central[1].compressedSize);
}

TEST_F(ZipWriterTest, CreatingReplacesAnExistingFile) {
  WriteFileBytes(Path(), std::string(1000, 'x'));
  // Exactly 22 bytes remain, so the old content was truncated and not merely overwritten at its
  // front.
  EXPECT_EQ(WriteArchive(Path(), {}).size(), 22u);
}

// The arguments have to be checked before the open entry is finished. Otherwise a refused call
// would close "kept", and the second half of its data could no longer be written.
TEST_F(ZipWriterTest, RefusedArgumentsChangeNothingAndKeepTheEntryOpen) {
  CZipWriter writer(Path().c_str(), false);
  const std::string data = TextLikeBytes(20000);
  WriteEntry(writer, {.name = "kept", .data = data.substr(0, 10000)});
  ZipNewEntryInfo info;
  const struct {
    int level;
    int method;
    const ZipNewEntryInfo* info;
  } cases[] = {{9, 0, &info}, {9, 12, &info}, {0, 8, &info}, {9, 8, nullptr}};
  for (const auto& c : cases) {
    const CaughtZipError caught = CatchZipError(
        [&] { writer.OpenEntry("x", c.info, c.level, "", nullptr, 0, nullptr, 0, c.method); });
    EXPECT_EQ(caught.cause, CZipException::badFuncParam) << c.level << " " << c.method;
    EXPECT_EQ(caught.fileName, Path());
    EXPECT_TRUE(caught.writing);
  }
  // A null extra field pointer is refused when its length is not zero; the other calls here pass
  // null with length 0.
  EXPECT_EQ(
      CatchZipError([&] { writer.OpenEntry("x", &info, 9, "", nullptr, 4, nullptr, 0, 8); }).cause,
      CZipException::badFuncParam);
  writer.WriteEntryData(data.data() + 10000, 10000);
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  ASSERT_EQ(archive.central.size(), 1u);
  // Equality with one deflate run over all 20000 bytes shows that the refused calls in between
  // left the stream untouched.
  EXPECT_EQ(EntryData(bytes, archive.central[0]), RawDeflate(data, 9));
}

// Level 10 passes the writer's own argument check and is turned down by zlib, after the local
// header has been written. Those bytes stay in the file, but the entry never enters the directory
// or the count, and the writer remains usable.
TEST_F(ZipWriterTest, LevelZlibRefusesLeavesTheHeaderUncounted) {
  CZipWriter writer(Path().c_str(), false);
  ZipNewEntryInfo info;
  info.dosDate = 0x285D6DAF;
  const CaughtZipError caught =
      CatchZipError([&] { writer.OpenEntry("bad", &info, 10, "", nullptr, 0, nullptr, 0, 8); });
  EXPECT_EQ(caught.cause, CZipException::streamError);
  EXPECT_EQ(caught.fileName, Path());
  EXPECT_EQ(writer.IsClosed(), false);
  EXPECT_EQ(CatchZipError([&] { writer.WriteEntryData("x", 1); }).cause,
            CZipException::badFuncParam);  // no entry is open
  WriteEntry(writer, {.name = "good", .data = "data"});
  writer.Close("");
  const std::string bytes = ReadFileBytes(Path());
  EXPECT_EQ(ReadLocalHeader(bytes, 0).name, "bad");
  const ArchiveRecords archive = ReadArchiveRecords(bytes);
  ASSERT_EQ(archive.end.totalEntries, 1u);
  EXPECT_EQ(archive.central[0].name, "good");
  // The dead header takes 30 + 3 = 33 bytes, and the next entry's offset must allow for them.
  EXPECT_EQ(archive.central[0].localHeaderOffset, 33u);  // behind the refused entry's header
}

// After Close, closing again is harmless, while the calls that would write raise errors of two
// kinds: WriteEntryData a zip error with an empty file name, OpenEntry a file exception. The final
// size of 22 shows that the comment "again" was not written either.
TEST_F(ZipWriterTest, ClosedWriterRefusesWorkAndWritesNothing) {
  CZipWriter writer(Path().c_str(), false);
  writer.Close("");
  writer.Close("again");  // nothing happens
  writer.CloseEntry();
  EXPECT_EQ(CatchZipError([&] { writer.WriteEntryData("x", 1); }).fileName, "");
  ZipNewEntryInfo info;
  EXPECT_TRUE(CatchFileError([&] {
                writer.OpenEntry("late", &info, 9, "", nullptr, 0, nullptr, 0, 8);
              }).thrown);
  EXPECT_EQ(ReadFileBytes(Path()).size(), 22u);
}

TEST_F(ZipWriterTest, WriterDestroyedBeforeCloseLeavesNoDirectoryAndNoZlibBlock) {
  {
    CZipWriter writer(Path().c_str(), false);
    WriteEntry(writer, {.name = "done", .data = "abc"});
    writer.CloseEntry();
    // The writer keeps track of the blocks zlib allocates through it. The list is empty between
    // entries and filled while one is open, so the destructor has something to release for the
    // entry opened next.
    EXPECT_TRUE(writer.m_allocations.IsEmpty());  // deflateEnd gave everything back
    WriteEntry(writer, {.name = "open", .data = RandomBytes(50000)});
    EXPECT_FALSE(writer.m_allocations.IsEmpty());
  }  // the sanitizer build's leak check sees any block left behind
  const std::string bytes = ReadFileBytes(Path());
  const EntryRecord done = ReadLocalHeader(bytes, 0);
  EXPECT_EQ(done.crc, Crc32("abc"));
  // The finished entry takes 30 header bytes, the 4-byte name "done" and its compressed data.
  const size_t openOffset = 34 + done.compressedSize;
  const EntryRecord open = ReadLocalHeader(bytes, openOffset);
  // The zeros are what OpenEntry first writes. Only closing the entry fills in CRC and sizes, and
  // the destructor does not do that.
  EXPECT_EQ(open.crc, 0u);
  EXPECT_EQ(open.compressedSize, 0u);
  EXPECT_EQ(open.uncompressedSize, 0u);
  // Neither a central header nor an end record may appear: destroying the writer does not complete
  // the archive, only Close does.
  EXPECT_EQ(bytes.find("PK\x01\x02"), std::string::npos);
  EXPECT_EQ(bytes.find("PK\x05\x06"), std::string::npos);
}

TEST(ZipNewEntryInfo, StartsAtThePresentWithZeroWords) {
  // The clock may tick during the test, so the default time is held between a reading taken before
  // construction and one taken after.
  const time_t before = time(nullptr);
  const ZipNewEntryInfo info;
  EXPECT_GE(info.modTime, before);
  EXPECT_LE(info.modTime, time(nullptr));
  EXPECT_EQ(info.dosDate, 0u);
  EXPECT_EQ(info.internalAttr, 0u);
  EXPECT_EQ(info.externalAttr, 0u);
}

}  // namespace
