// CZipReader's opening: the backward search for the end record, the end record's checks, the
// first central header, and GetEntryInfo with its buffer and terminator rules.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "platform/core/calendar_time.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/os_errors.h"
#include "tests/support/record_builder.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

// An entry with every central field set to a value of its own.
EntryRecord DistinctEntry(std::string* compressed) {
  EntryRecord record = MakeEntry("dir/name.txt", "hello, reader\n", 8, compressed);
  record.versionMadeBy = 0x031E;
  record.versionNeeded = 20;
  record.flag = 2;
  record.dosDate = 0x285D6DAF;
  record.extra = std::string("\x99\x99\x05\x00\x01\x02\x03\x04\x05", 9);
  record.comment = "the comment";
  record.diskNumberStart = 0;
  record.internalAttr = 1;
  record.externalAttr = 0x81A40020;
  return record;
}

std::string DistinctArchive(const std::string& archiveComment = "") {
  std::string compressed;
  const EntryRecord record = DistinctEntry(&compressed);
  EntryRecord local = record;
  local.extra.clear();
  return OneEntryArchive(local, compressed, record, archiveComment);
}

// The archive with a comment of commentLength bytes that never hold the end signature.
std::string ArchiveWithComment(size_t commentLength) {
  return DistinctArchive(std::string(commentLength, 'c'));
}

class ZipReaderOpen : public ::testing::Test {
 protected:
  const ScopedTimeZone m_zone{"Europe/Berlin"};
  ScratchFolder m_folder;
};

TEST_F(ZipReaderOpen, FirstEntryInfoHoldsEveryCentralField) {
  CZipReader reader(WriteArchive(m_folder, DistinctArchive()).c_str());
  std::string compressed;
  const EntryRecord expected = DistinctEntry(&compressed);
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(info.versionMadeBy, 0x031Eu);
  EXPECT_EQ(info.versionNeeded, 20u);
  EXPECT_EQ(info.flag, 2u);
  EXPECT_EQ(info.method, 8u);
  EXPECT_EQ(info.dosDate, 0x285D6DAFu);
  EXPECT_EQ(info.crc, expected.crc);
  EXPECT_EQ(info.compressedSize, expected.compressedSize);
  EXPECT_EQ(info.uncompressedSize, 14u);
  EXPECT_EQ(info.fileNameLength, 12u);
  EXPECT_EQ(info.extraFieldLength, 9u);
  EXPECT_EQ(info.commentLength, 11u);
  EXPECT_EQ(info.diskNumberStart, 0u);
  EXPECT_EQ(info.internalAttr, 1u);
  EXPECT_EQ(info.externalAttr, 0x81A40020u);

  std::tm local{};
  ASSERT_TRUE(LocalTimeFromTime(info.modTime, local));
  EXPECT_EQ(local.tm_year, 100);
  EXPECT_EQ(local.tm_mon, 1);
  EXPECT_EQ(local.tm_mday, 29);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  EXPECT_EQ(local.tm_sec, 30);
}

TEST_F(ZipReaderOpen, FilesShorterThanAnEndRecordFailWithoutSearchRead) {
  const std::string cutRecord = EndRecord({0, 0, 0, 0, 0, 0, ""}).substr(0, 21);
  for (const std::string& bytes :
       {std::string(), std::string("P"), std::string("PK\x05\x06"), cutRecord}) {
    const std::string path = WriteArchive(m_folder, bytes);
    int cause = 0;
    const int reads = ReadsDuring([&] { cause = OpenCause(path); });
    EXPECT_EQ(cause, CZipException::badZipFile) << bytes.size() << " bytes";
    EXPECT_EQ(reads, 0) << bytes.size() << " bytes";
  }
}

TEST_F(ZipReaderOpen, MissingFileThrowsFileException) {
  const std::string path = m_folder / "absent.zip";
  const CaughtFileError caught = CatchFileError([&] { CZipReader reader(path.c_str()); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::fileNotFound);
  EXPECT_EQ(caught.fileName, path);
}

TEST_F(ZipReaderOpen, ExceptionNamesArchiveAndReadingSide) {
  const std::string path = WriteArchive(m_folder, std::string(100, 'x'));
  const CaughtZipError caught = CatchZipError([&] { CZipReader reader(path.c_str()); });
  EXPECT_EQ(caught.cause, CZipException::badZipFile);
  EXPECT_FALSE(caught.writing);
  EXPECT_EQ(caught.fileName, path);
}

// An end record at the file's first byte is found like any other.
TEST_F(ZipReaderOpen, ArchiveWithoutEntriesIsSaidToHoldNone) {
  const std::string empty = EndRecord({0, 0, 0, 0, 0, 0, ""});
  for (const std::string front : {"", "front data"}) {
    const std::string path = WriteArchive(m_folder, front + empty);
    const CaughtZipError caught = CatchZipError([&] { CZipReader reader(path.c_str()); });
    EXPECT_EQ(caught.cause, CZipException::noEntries) << front;
    EXPECT_EQ(caught.fileName, path);
  }
  // With a comment, and as the Zip64 records of an empty directory describe it.
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, EndRecord({0, 0, 0, 0, 0, 0, "nothing here"}))),
            CZipException::noEntries);
  Zip64EndRecordFields zip64;
  zip64.entriesOnDisk = zip64.totalEntries = 0;
  const std::string zip64Empty = Zip64EndRecord(zip64) + Zip64Locator({}) +
                                 EndRecord({0, 0, 0xFFFF, 0xFFFF, 0, 0xFFFFFFFFu, ""});
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, zip64Empty)), CZipException::noEntries);
}

// An end record that counts no entries while a central header starts where its directory
// begins was emptied by damage.
TEST_F(ZipReaderOpen, NoEntriesCountedBesideAHeaderIsDamaged) {
  std::string compressed;
  const EntryRecord record = DistinctEntry(&compressed);
  const std::string entry = LocalHeader(record) + compressed;
  const std::string central = CentralHeader(record);
  const std::string path =
      WriteArchive(m_folder, entry + central +
                                 EndRecord({0, 0, 0, 0, static_cast<uint32_t>(central.size()),
                                            static_cast<uint32_t>(entry.size()), ""}));
  EXPECT_EQ(OpenCause(path), CZipException::badZipFile);
}

// The end record starting distance bytes before the end of the file: the search windows
// start 1028, 2052, ... bytes before the end and overlap by 4.
// The end record starting distance bytes before the end of the file: the search windows
// start 1028, 2035, 3042, ... bytes before the end and overlap by 21, and the longest comment
// puts the record 65535 + 22 bytes before the end.
TEST_F(ZipReaderOpen, EndRecordFoundAtEveryDistanceWithinSearchExtent) {
  for (const size_t distance : {22u, 1006u, 1007u, 1008u, 1027u, 1028u, 1029u, 2034u, 2035u, 2036u,
                                3042u, 65535u, 65536u, 65542u, 65556u, 65557u}) {
    const std::string path = WriteArchive(m_folder, ArchiveWithComment(distance - 22));
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << "distance " << distance;
      reader.Close();
    });
    EXPECT_EQ(caught.cause, 0) << "distance " << distance;
  }
}

// Bytes behind the longest comment put the record out of reach.
TEST_F(ZipReaderOpen, EndRecordBeyondSearchExtentIsNotFound) {
  const std::string path = WriteArchive(m_folder, ArchiveWithComment(65535) + "x");
  EXPECT_EQ(OpenCause(path), CZipException::badZipFile);
}

TEST_F(ZipReaderOpen, ShortArchiveIsSearchedWhole) {
  // Shorter than one window: the one read covers the whole file.
  EXPECT_LT(DistinctArchive().size(), 1028u);
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, DistinctArchive())), 0);
}

TEST_F(ZipReaderOpen, SignatureNearestTheEndIsTaken) {
  // The comment ends with a second end record naming disk 1: it is the one taken.
  EndRecordFields decoy;
  decoy.diskNumber = 1;
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, DistinctArchive(EndRecord(decoy)))),
            CZipException::badZipFile);
}

// A signature in a comment that cannot start an end record (too little behind it, or a
// comment length that does not end at the end of the file) is passed over: the record further
// back is the archive's.
TEST_F(ZipReaderOpen, SignaturesThatCannotStartAnEndRecordArePassedOver) {
  const std::string shortTail = "see PK\x05\x06 inside";
  const std::string longTail = "see PK\x05\x06 inside, with more than twenty-two bytes behind it";
  std::string lengthShort = "PK\x05\x06" + std::string(16, '\0') + LittleEndian(3, 2) + "abcdef";
  std::string lengthLong = "PK\x05\x06" + std::string(16, '\0') + LittleEndian(9, 2) + "abc";
  for (const std::string& comment : {shortTail, longTail, lengthShort, lengthLong,
                                     std::string("PK\x05\x06"), std::string(30, 'c') + "PK\x05"}) {
    const std::string path = WriteArchive(m_folder, DistinctArchive(comment));
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << comment;
      reader.Close();
    });
    EXPECT_EQ(caught.cause, 0) << comment;
  }
}

// Bytes behind the comment: no record ends at the end of the file, and the nearest whose
// comment fits in the file is taken.
TEST_F(ZipReaderOpen, RecordWithBytesBehindItsCommentIsTaken) {
  for (const std::string comment : {"", "a comment"}) {
    const std::string path =
        WriteArchive(m_folder, DistinctArchive(comment) + std::string(100, '\0'));
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << comment;
      reader.Close();
    });
    EXPECT_EQ(caught.cause, 0) << comment;
  }
}

TEST_F(ZipReaderOpen, InconsistentEndRecordsFail) {
  std::string compressed;
  const EntryRecord record = DistinctEntry(&compressed);
  const std::string entry = LocalHeader(record) + compressed;
  const std::string central = CentralHeader(record);
  const uint32_t size = static_cast<uint32_t>(central.size());
  const uint32_t offset = static_cast<uint32_t>(entry.size());
  struct Case {
    const char* what;
    EndRecordFields fields;
  };
  const Case cases[] = {
      {"this disk 1", {1, 0, 1, 1, size, offset, ""}},
      {"central directory on disk 1", {0, 1, 1, 1, size, offset, ""}},
      {"entry counts differ", {0, 0, 1, 2, size, offset, ""}},
      {"central directory past the end record", {0, 0, 1, 1, size, offset + 1, ""}},
      {"central directory size past the end record", {0, 0, 1, 1, size + 1, offset, ""}},
      {"offset sum wraps past 4 GiB", {0, 0, 1, 1, size, 0xFFFFFFFFu - size + 2, ""}},
      {"Zip64 size marker", {0, 0, 1, 1, 0xFFFFFFFFu, offset, ""}},
      {"Zip64 offset marker", {0, 0, 1, 1, size, 0xFFFFFFFFu, ""}},
      {"central header signature missing", {0, 0, 1, 1, size - 1, offset + 1, ""}},
  };
  // The same fields with nothing wrong open: the cases differ from a good archive only in the
  // field they name.
  ASSERT_EQ(OpenCause(WriteArchive(m_folder,
                                   entry + central + EndRecord({0, 0, 1, 1, size, offset, ""}))),
            0);
  for (const Case& c : cases) {
    const std::string path = WriteArchive(m_folder, entry + central + EndRecord(c.fields));
    EXPECT_EQ(OpenCause(path), CZipException::badZipFile) << c.what;
  }
}

// Only one disk is read: an entry whose data starts on another one is not in the file, also when
// the field holds the value that defers to a Zip64 field.
TEST_F(ZipReaderOpen, EntryStartingOnAnotherDiskIsDamaged) {
  for (const uint32_t disk : {1u, 2u, 0xFFFFu}) {
    std::string compressed;
    EntryRecord central = DistinctEntry(&compressed);
    EntryRecord local = central;
    local.extra.clear();
    central.diskNumberStart = disk;
    const std::string path = WriteArchive(m_folder, OneEntryArchive(local, compressed, central));
    EXPECT_EQ(OpenCause(path), CZipException::badZipFile) << disk;
  }
}

// An end record cut short by the end of the file is no end record.
TEST_F(ZipReaderOpen, TruncatedEndRecordIsNotFound) {
  const std::string archive = DistinctArchive();
  for (size_t cut = 1; cut <= 22; ++cut) {
    const std::string path = WriteArchive(m_folder, archive.substr(0, archive.size() - cut));
    EXPECT_EQ(OpenCause(path), CZipException::badZipFile) << "cut " << cut;
  }
  // And one whose comment the file cuts short.
  const std::string commented = DistinctArchive("a comment");
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, commented.substr(0, commented.size() - 1))),
            CZipException::badZipFile);
}

TEST_F(ZipReaderOpen, DataInFrontIsSkipped) {
  for (const size_t front : {1u, 1000u, 70000u}) {
    const std::string path = WriteArchive(m_folder, RandomBytes(front, 7) + DistinctArchive());
    CZipReader reader(path.c_str());
    char name[64];
    char comment[64];
    reader.GetEntryInfo(nullptr, name, sizeof name, nullptr, 0, comment, sizeof comment);
    EXPECT_STREQ(name, "dir/name.txt") << front;
    EXPECT_STREQ(comment, "the comment") << front;
    EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << front;
    reader.Close();
  }
}

// Zip64 writers place a Zip64 end record and its locator between the central directory and an
// end record that holds every value itself; the central directory ends before them.
TEST_F(ZipReaderOpen, Zip64EndRecordsBeforeTheEndRecordAreSkipped) {
  std::string compressed;
  const EntryRecord record = DistinctEntry(&compressed);
  const std::string entry = LocalHeader(record) + compressed;
  const std::string central = CentralHeader(record);
  const uint64_t zip64Offset = entry.size() + central.size();
  Zip64EndRecordFields zip64Fields;
  zip64Fields.centralDirSize = central.size();
  zip64Fields.centralDirOffset = entry.size();
  const std::string zip64End = Zip64EndRecord(zip64Fields);
  const std::string locator = Zip64Locator({.recordOffset = zip64Offset});
  ASSERT_EQ(zip64End.size(), 56u);
  const std::string archive = entry + central + zip64End + locator +
                              EndRecord({0, 0, 1, 1, static_cast<uint32_t>(central.size()),
                                         static_cast<uint32_t>(entry.size()), ""});
  for (const std::string front : {"", "in front"}) {
    CZipReader reader(WriteArchive(m_folder, front + archive).c_str());
    EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << "front " << front.size();
    reader.Close();
  }
}

TEST_F(ZipReaderOpen, NameTerminatedOnlyWhenBufferIsLonger) {
  CZipReader reader(WriteArchive(m_folder, DistinctArchive()).c_str());
  const std::string name = "dir/name.txt";
  struct Case {
    uint32_t size;
    std::string expected;  // the buffer's first size + 1 bytes afterwards
  };
  const Case cases[] = {
      {0, "#"},
      {5, "dir/n#"},
      {12, name + "#"},
      {13, name + std::string(1, '\0') + "#"},
      {14, name + std::string(1, '\0') + "##"},
  };
  for (const Case& c : cases) {
    std::string buffer(32, '#');
    reader.GetEntryInfo(nullptr, buffer.data(), c.size, nullptr, 0, nullptr, 0);
    EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected) << "size " << c.size;
  }
}

TEST_F(ZipReaderOpen, CommentTerminatedOnlyWhenBufferIsLonger) {
  CZipReader reader(WriteArchive(m_folder, DistinctArchive()).c_str());
  std::string exact(16, '#');
  reader.GetEntryInfo(nullptr, nullptr, 0, nullptr, 0, exact.data(), 11);
  EXPECT_EQ(exact.substr(0, 12), "the comment#");
  std::string longer(16, '#');
  reader.GetEntryInfo(nullptr, nullptr, 0, nullptr, 0, longer.data(), 12);
  EXPECT_EQ(longer.substr(0, 13), std::string("the comment\0#", 13));
}

TEST_F(ZipReaderOpen, VariableFieldsReadFromTheirPositionsWhateverIsAskedFor) {
  CZipReader reader(WriteArchive(m_folder, DistinctArchive()).c_str());
  const std::string extra("\x99\x99\x05\x00\x01\x02\x03\x04\x05", 9);
  char extraBuffer[16] = {};
  char comment[16] = {};
  reader.GetEntryInfo(nullptr, nullptr, 0, extraBuffer, sizeof extraBuffer, comment,
                      sizeof comment);
  EXPECT_EQ(std::string(extraBuffer, 9), extra);
  EXPECT_STREQ(comment, "the comment");

  // A name buffer shorter than the name and an extra buffer shorter than the extra field:
  // the fields behind them are still found.
  char name[4];
  char extraStart[3];
  char comment2[16];
  reader.GetEntryInfo(nullptr, name, sizeof name, extraStart, sizeof extraStart, comment2,
                      sizeof comment2);
  EXPECT_EQ(std::string(name, 4), "dir/");
  EXPECT_EQ(std::string(extraStart, 3), extra.substr(0, 3));
  EXPECT_STREQ(comment2, "the comment");

  // Only the comment, behind name and extra field passed over.
  char comment3[16];
  reader.GetEntryInfo(nullptr, nullptr, 0, nullptr, 0, comment3, sizeof comment3);
  EXPECT_STREQ(comment3, "the comment");
}

TEST_F(ZipReaderOpen, RepeatedQueriesGiveTheSameInformation) {
  CZipReader reader(WriteArchive(m_folder, DistinctArchive()).c_str());
  ZipEntryInfo first{};
  ZipEntryInfo second{};
  char name1[32];
  char name2[32];
  reader.GetEntryInfo(&first, name1, sizeof name1, nullptr, 0, nullptr, 0);
  reader.GoToFirstEntry();
  reader.GetEntryInfo(&second, name2, sizeof name2, nullptr, 0, nullptr, 0);
  EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  EXPECT_STREQ(name1, name2);
  EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n");
}

TEST_F(ZipReaderOpen, TruncatedCentralHeaderReadsAsZeros) {
  // The end record claims a central directory that the file cuts short: the fields past the
  // end read as zeros, so the name comes back empty rather than as stale memory.
  std::string compressed;
  const EntryRecord record = DistinctEntry(&compressed);
  const std::string entry = LocalHeader(record) + compressed;
  const std::string central = CentralHeader(record).substr(0, 50);
  const std::string archive = entry + central +
                              EndRecord({0, 0, 1, 1, static_cast<uint32_t>(central.size()),
                                         static_cast<uint32_t>(entry.size()), ""});
  CZipReader reader(WriteArchive(m_folder, archive).c_str());
  char name[32];
  std::memset(name, '#', sizeof name);
  reader.GetEntryInfo(nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
  // The first four name bytes are in the file, the rest are the end record's bytes, then zeros.
  EXPECT_EQ(std::string(name, 4), "dir/");
  EXPECT_EQ(name[12], '\0');
}

TEST_F(ZipReaderOpen, FileFaultsDuringOpenPassThroughUnchanged) {
  const std::string path = WriteArchive(m_folder, ArchiveWithComment(1500));
  bool opened = false;
  int failingCall = 1;
  for (; !opened && failingCall < 1000; ++failingCall) {
    const NthFileFault fault(failingCall, kIoError);
    opened = !CatchFileError([&] { CZipReader reader(path.c_str()); }).thrown;
  }
  EXPECT_TRUE(opened);
  // Every operation before success was a chance to fail: there were some.
  EXPECT_GT(failingCall, 10);
}

}  // namespace
