// CFile's status query and setting of times, and the static operations on paths: Rename, Remove.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/core/calendar_time.h"
#include "platform/core/file.h"
#include "platform/core/file_attributes.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

// Compares what CFile reports or does with the outcome that stat, the file's bytes or the folder's
// contents show from outside. Failures come from a CFile that was not opened, from a missing path,
// or from an NthFileFault that makes one kind of operation fail while it is in scope.
// CatchFileError turns a thrown error into fields, so that cause, errno and path can be compared.
// A failed stat is recorded here as a test failure, but the caller still gets a struct back and
// runs on.
struct stat StatOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// Long past, so that a time set to the present cannot be mistaken for it.
constexpr time_t kSomeTime = 1'000'000'000;  // 9 September 2001, 01:46:40 UTC

TEST(FileStatus, GetStatusReportsSizeTimesAttributesAndFullPath) {
  ScratchFolder folder;
  const std::string path = folder / "f.txt";
  WriteFileBytes(path, "12345");
  CFileStatus times;
  // Ten seconds apart, so that access and modification time cannot be swapped unnoticed.
  times.m_atime = kSomeTime - 10;
  times.m_mtime = kSomeTime;
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // Nothing reads the file between here and GetStatus, as a read could move the access time.
  file.SetTimes(times);
  ASSERT_TRUE(file.SetAttributes(kFileAttributeReadOnly));
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_mtime, kSomeTime);
  EXPECT_EQ(status.m_atime, kSomeTime - 10);
  // Only the read-only flag was set above; the archive flag is reported beside it.
  EXPECT_EQ(status.m_attribute, kFileAttributeArchive | kFileAttributeReadOnly);
  EXPECT_EQ(status.m_szFullName, path.c_str());
}

TEST(FileStatus, SizeCountsBytesStillInTheWriteBuffer) {
  ScratchFolder folder;
  CFile file;
  ASSERT_TRUE(file.Open((folder / "f").c_str(), CFile::modeCreate | CFile::modeWrite));
  // Three bytes stay far below the buffer size, so GetStatus has to account for them itself.
  file.Write("abc", 3);
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 3u);
}

TEST(FileStatus, GetStatusAnswersFalseWithZeroedStatusWhenItFails) {
  CFileStatus status;
  // Stale values show that a failing GetStatus clears the status rather than leaving it untouched.
  status.m_size = 99;
  status.m_szFullName = "stale";
  CFile closed;
  EXPECT_FALSE(closed.GetStatus(status));
  EXPECT_EQ(status.m_size, 0u);
  EXPECT_EQ(status.m_mtime, 0);
  EXPECT_TRUE(status.m_szFullName.IsEmpty());

  ScratchFolder folder;
  WriteFileBytes(folder / "f", "x");
  CFile file;
  ASSERT_TRUE(file.Open((folder / "f").c_str(), CFile::modeRead));
  // Installed after Open, so that the failure meets GetStatus on a file that is properly open.
  const NthFileFault fault(
      {.operation = FileOperation::status, .keepsFailing = true, .error = EIO});
  EXPECT_FALSE(file.GetStatus(status));
}

// Sets status's times on the file at path through an open descriptor.
void SetTimesOf(const std::string& path, const CFileStatus& status) {
  CFile file;
  // Read access is enough to set times. A failing ASSERT_TRUE returns from this helper only, and
  // the calling test runs on.
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  file.SetTimes(status);
}

TEST(FileStatus, SetTimesSetsBothTimesAfterTheBufferedBytes) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  CFileStatus status;
  status.m_ctime = 12345;  // no settable creation time here: ignored
  status.m_atime = kSomeTime + 7;
  status.m_mtime = kSomeTime;
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  file.Write("abc", 3);
  // The three bytes are still buffered here. They must reach the file before the times are set:
  // written later, by Close, they would move the modification time to the present.
  file.SetTimes(status);
  file.Close();
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_size, 3);
  EXPECT_EQ(after.st_mtime, kSomeTime);
  EXPECT_EQ(after.st_atime, kSomeTime + 7);
}

TEST(FileStatus, InvalidTimeLeavesThatTimeAtThePresent) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  // Taken before the times are set, so a time set to the present is this second or a later one;
  // hence the checks with EXPECT_GE.
  const time_t before = CurrentTime();
  CFileStatus status;
  status.m_atime = kInvalidTime;
  status.m_mtime = kSomeTime;
  SetTimesOf(path, status);
  EXPECT_GE(StatOf(path).st_atime, before);
  EXPECT_EQ(StatOf(path).st_mtime, kSomeTime);

  // The roles change over. The modification time stands at kSomeTime from the first half, so
  // finding it at or after before proves that an invalid time moves it to the present instead of
  // leaving the old value.
  status.m_atime = kSomeTime;
  status.m_mtime = kInvalidTime;
  SetTimesOf(path, status);
  EXPECT_EQ(StatOf(path).st_atime, kSomeTime);
  EXPECT_GE(StatOf(path).st_mtime, before);
}

TEST(FileStatus, SetTimesFailuresThrowWithThePath) {
  CFile closed;
  const CaughtFileError notOpen = CatchFileError([&] { closed.SetTimes(CFileStatus()); });
  EXPECT_TRUE(notOpen.thrown);
  EXPECT_EQ(notOpen.osError, EBADF);

  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // Stays active to the end of the test; the file was opened before it.
  const NthFileFault fault(
      {.operation = FileOperation::setStatus, .keepsFailing = true, .error = EROFS});
  const CaughtFileError injected = CatchFileError([&] { file.SetTimes(CFileStatus()); });
  EXPECT_TRUE(injected.thrown);
  // EROFS is translated to accessDenied, while osError keeps the errno itself.
  EXPECT_EQ(injected.cause, CFileException::accessDenied);
  EXPECT_EQ(injected.osError, EROFS);
  EXPECT_EQ(injected.fileName, path);
}

TEST(FileStatus, RenameReplacesTheTarget) {
  ScratchFolder folder;
  WriteFileBytes(folder / "from", "new");
  WriteFileBytes(folder / "to", "old");
  // Both paths exist, so the old target has to give way without an error.
  CFile::Rename((folder / "from").c_str(), (folder / "to").c_str());
  EXPECT_FALSE(PathExists(folder / "from"));
  EXPECT_EQ(ReadFileBytes(folder / "to"), "new");
}

TEST(FileStatus, RenameAndRemoveOfAMissingFileThrowNotFound) {
  ScratchFolder folder;
  const std::string missing = folder / "missing";
  const CaughtFileError renamed =
      CatchFileError([&] { CFile::Rename(missing.c_str(), (folder / "x").c_str()); });
  EXPECT_TRUE(renamed.thrown);
  EXPECT_EQ(renamed.cause, CFileException::fileNotFound);
  // Of the two paths given to Rename, the error names the source.
  EXPECT_EQ(renamed.fileName, missing);
  const CaughtFileError removed = CatchFileError([&] { CFile::Remove(missing.c_str()); });
  EXPECT_TRUE(removed.thrown);
  EXPECT_EQ(removed.cause, CFileException::fileNotFound);
  EXPECT_EQ(removed.fileName, missing);
}

TEST(FileStatus, RemoveDeletesTheFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "f", "x");
  CFile::Remove((folder / "f").c_str());
  EXPECT_FALSE(PathExists(folder / "f"));
}

TEST(FileStatus, InjectedRenameAndRemoveFaultsLeaveTheFiles) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  {
    // Each fault has its own block, so that it is gone before the next one is installed and before
    // the folder is listed.
    const NthFileFault fault(
        {.operation = FileOperation::rename, .keepsFailing = true, .error = EBUSY});
    const CaughtFileError caught =
        CatchFileError([&] { CFile::Rename(path.c_str(), (folder / "g").c_str()); });
    // EBUSY is translated to sharingViolation.
    EXPECT_EQ(caught.cause, CFileException::sharingViolation);
    EXPECT_EQ(caught.fileName, path);
  }
  {
    const NthFileFault fault(
        {.operation = FileOperation::remove, .keepsFailing = true, .error = EACCES});
    const CaughtFileError caught = CatchFileError([&] { CFile::Remove(path.c_str()); });
    EXPECT_EQ(caught.cause, CFileException::accessDenied);
  }
  // One check covers both failures: no "g" was made and "f" was not removed.
  EXPECT_EQ(folder.List(), std::vector<std::string>{"f"});
}

}  // namespace
