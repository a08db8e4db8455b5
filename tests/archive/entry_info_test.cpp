// FillNewEntryInfo and ApplyEntryInfo, the writer's and the reader's operations on the files
// the commands read and write: times and attributes through the platform.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "platform/core/calendar_time.h"
#include "platform/core/file.h"
#include "platform/core/file_exception.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/local_fields.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/os_errors.h"
#include "tests/support/record_builder.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

ZipNewEntryInfo FilledInfo(const std::string& path) {
  ScratchFolder archiveFolder;
  CZipWriter writer((archiveFolder / "any.zip").c_str(), false);
  CFile source;
  EXPECT_TRUE(source.Open(path.c_str(), CFile::modeRead));
  ZipNewEntryInfo info;
  info.dosDate = 0;
  writer.FillNewEntryInfo(&info, &source);
  return info;
}

TEST(FillNewEntryInfoTest, TakesTheModificationTimeAndTheAttributes) {
  ScratchFolder folder;
  WriteFileBytes(folder / "w.txt", "w");
  SetModificationTime(folder / "w.txt", 951831930);
  WriteFileBytes(folder / "r.txt", "r");
  MakeReadOnly(folder / "r.txt");
  const ZipNewEntryInfo writable = FilledInfo(folder / "w.txt");
  EXPECT_EQ(writable.modTime, 951831930);
  // The high 16 bits hold the whole Unix mode, type bits included, the low ones the DOS word.
  EXPECT_EQ(writable.externalAttr, (UnixMode(folder / "w.txt") << 16) | 0x20u);
  EXPECT_EQ(writable.externalAttr >> 16 & 0170000, 0100000u);
  EXPECT_EQ(writable.dosDate, 0u);
  EXPECT_EQ(writable.internalAttr, 0u);
  EXPECT_EQ(FilledInfo(folder / "r.txt").externalAttr, (UnixMode(folder / "r.txt") << 16) | 0x21u);
}

// The open file is asked once, and its name never: the time and the attributes are those of the
// file whose bytes the entry holds.
TEST(FillNewEntryInfoTest, OneStatusQueryOfTheOpenFileAndNoneByName) {
  ScratchFolder folder;
  WriteFileBytes(folder / "r.txt", "r");
  SetModificationTime(folder / "r.txt", 951831930);
  MakeReadOnly(folder / "r.txt");
  CZipWriter writer((folder / "any.zip").c_str(), false);
  CFile source;
  ASSERT_TRUE(source.Open((folder / "r.txt").c_str(), CFile::modeRead));
  ZipNewEntryInfo info;
  int queries = 0;
  {
    // Counts the operations on r.txt, and fails none of them.
    NthFileFault counted(FileFaultPlan{.pathSuffix = "r.txt", .failingCall = 1000});
    writer.FillNewEntryInfo(&info, &source);
    queries = counted.Calls();
  }
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(info.modTime, 951831930);
  EXPECT_EQ(info.externalAttr & 0xFFFF, 0x21u);
}

TEST(FillNewEntryInfoTest, FailedStatusQueryGivesTimeZeroAndNoAttributes) {
  ScratchFolder folder;
  WriteFileBytes(folder / "r.txt", "r");
  MakeReadOnly(folder / "r.txt");
  CZipWriter writer((folder / "any.zip").c_str(), false);
  CFile source;
  ASSERT_TRUE(source.Open((folder / "r.txt").c_str(), CFile::modeRead));
  ZipNewEntryInfo info;
  {
    NthFileFault fault(1, kIoError, "r.txt");  // the status query of the open file
    writer.FillNewEntryInfo(&info, &source);
    EXPECT_TRUE(fault.Fired());
  }
  EXPECT_EQ(info.modTime, 0);
  EXPECT_EQ(info.externalAttr, 0u);
}

// Writes "data" to a new file at path and hands it to ApplyEntryInfo with info.
void ApplyTo(const std::string& path, const ZipEntryInfo& info) {
  ScratchFolder archiveFolder;
  std::string compressed;
  const EntryRecord entry = MakeEntry("x", "x", 8, &compressed);
  WriteFileBytes(archiveFolder / "a.zip", OneEntryArchive(entry, compressed, entry));
  CZipReader reader((archiveFolder / "a.zip").c_str());
  CFile target;
  ASSERT_TRUE(target.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  target.Write("data", 4);
  reader.ApplyEntryInfo(&target, &info);
  EXPECT_EQ(target.m_hFile, CFile::hFileNull);
}

TEST(ApplyEntryInfoTest, ClosesTheFileAndGivesItTheStoredTimeAndAttributes) {
  ScopedTimeZone zone("America/New_York");
  ScratchFolder folder;
  ZipEntryInfo info{};
  info.modTime = LocalTime(2003, 7, 4, 12, 30, 0);
  info.externalAttr = 0x21;
  const time_t before = CurrentTime();
  ApplyTo(folder / "t.txt", info);
  EXPECT_EQ(ReadFileBytes(folder / "t.txt"), "data");
  EXPECT_EQ(ModificationTime(folder / "t.txt"), info.modTime);
  EXPECT_GE(AccessTime(folder / "t.txt"), before);
  EXPECT_EQ(PermissionBits(folder / "t.txt") & 0222, 0u);
}

TEST(ApplyEntryInfoTest, InvalidStoredTimeLeavesTheCurrentTime) {
  ScratchFolder folder;
  ZipEntryInfo info{};
  info.modTime = kInvalidTime;
  info.externalAttr = 0x20;
  // A file's times come from the kernel's coarse clock, which may still show the last second
  // for a few milliseconds after the present one began.
  const time_t before = CurrentTime() - 1;
  ApplyTo(folder / "t.txt", info);
  EXPECT_GE(ModificationTime(folder / "t.txt"), before);
  EXPECT_LE(ModificationTime(folder / "t.txt"), CurrentTime());
}

TEST(ApplyEntryInfoTest, FailureToSetTheTimesNamesTheFile) {
  ScratchFolder folder;
  ZipEntryInfo info{};
  info.modTime = 951831930;
  const std::string path = folder / "t.txt";
  // Operations on t.txt: open, the write of the buffered bytes, then setting the times.
  NthFileFault fault(3, kIoError, "t.txt");
  const CaughtFileError failure = CatchFileError([&] { ApplyTo(path, info); });
  EXPECT_EQ(fault.FailedOperation(), FileOperation::setStatus);
  EXPECT_TRUE(failure.thrown);  // a CFileException: CatchFileError lets any other class through
  EXPECT_EQ(failure.fileName, path);
  EXPECT_EQ(ReadFileBytes(path), "data");
}

}  // namespace
