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
  record.extra = std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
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

TEST_F(ZipReaderOpen, FilesOfFourBytesOrLessFailWithoutSearchRead) {
  for (const std::string bytes : {"", "P", "PK", "PK\x05", "PK\x05\x06"}) {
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

TEST_F(ZipReaderOpen, EndRecordWithoutEntriesFails) {
  const std::string empty = EndRecord({0, 0, 0, 0, 0, 0, ""});
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, empty)), CZipException::badZipFile);
  // With data in front the search finds the record, and the first central header is then
  // looked for at the end record itself.
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, "front data" + empty)), CZipException::badZipFile);
}

// The end record starting distance bytes before the end of the file: the search windows
// start 1028, 2052, ... bytes before the end and overlap by 4.
TEST_F(ZipReaderOpen, EndRecordFoundAtEveryDistanceWithinSearchExtent) {
  for (const size_t distance :
       {22u, 1024u, 1027u, 1028u, 1029u, 1030u, 1031u, 1032u, 2052u, 2053u, 2054u, 65535u}) {
    const std::string path = WriteArchive(m_folder, ArchiveWithComment(distance - 22));
    EXPECT_EQ(OpenCause(path), 0) << "distance " << distance;
  }
}

TEST_F(ZipReaderOpen, EndRecordBeyondSearchExtentIsNotFound) {
  const std::string path = WriteArchive(m_folder, ArchiveWithComment(65536 - 22));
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
  // A comment that holds only the four signature bytes, followed by too little for a record:
  // the fields read past the end are zeros, and the checks refuse them.
  EXPECT_EQ(OpenCause(WriteArchive(m_folder, DistinctArchive("PK\x05\x06xx"))),
            CZipException::badZipFile);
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

// Fields cut off by the end of the file read as zeros. Where those are the true values (an empty
// comment's length, the zero high bytes of a small offset), the entry still reads correctly;
// from the offset's low byte on, the checks refuse the archive, on opening or at the entry.
TEST_F(ZipReaderOpen, TruncatedEndRecordFailsOrReadsTheSameEntry) {
  const std::string archive = DistinctArchive();
  for (size_t cut = 1; cut <= 22; ++cut) {
    const std::string path = WriteArchive(m_folder, archive.substr(0, archive.size() - cut));
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      EXPECT_EQ(ReadWholeEntry(reader), "hello, reader\n") << "cut " << cut;
      reader.Close();
    });
    if (cut >= 6) {
      EXPECT_EQ(caught.cause, CZipException::badZipFile) << "cut " << cut;
    } else {
      EXPECT_EQ(caught.cause, 0) << "cut " << cut;
    }
  }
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
  const std::string extra("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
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
