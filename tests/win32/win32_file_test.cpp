// The Win32 backend's CFile: share modes, causes from GetLastError, read-only files, long and
// non-ASCII paths, times, replacement and temporary files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/open_file.h"
#include "platform/core/temporary_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32/host_shell.h"

namespace {

// Checks how CFile and CFolder behave on real Windows files: which opens conflict, which cause and
// message a failure carries, and what happens to contents, times and attributes. Tests that touch
// the disk build their files in a scratch folder, act through CFile or CFolder, then look at the
// outcome through separate helpers or direct Windows calls. Failures are caught as plain values,
// mostly through OpenFailure, so that cause, system error and path can be compared one by one. The
// three modes below recur throughout, and the order of opening and closing matters because a
// handle still open decides what the next open may do.
constexpr unsigned kSourceMode = CFile::modeRead;                               // Zip's source
constexpr unsigned kArchiveReadMode = CFile::modeRead | CFile::shareDenyWrite;  // the reader
constexpr unsigned kArchiveWriteMode = 0x1021;  // the writer: create, write, deny write

// The file is local, so an open that succeeds does not outlast the call and cannot disturb a later
// check. In that case the returned error has thrown set to false.
CaughtFileError OpenFailure(const std::string& path, unsigned mode) {
  CFile file;
  return CatchFileError([&] { OpenFileOrThrow(file, path.c_str(), mode); });
}

// Sharing is judged both ways: the second open must be allowed by the first handle's share mode,
// and its own share mode must allow the access the first already has. So a handle that writes but
// denies only writing admits a reader that shares everything, yet not a reader that itself denies
// writing.
TEST(Win32File, ShareModesHoldAgainstOtherOpeners) {
  ScratchFolder folder;
  const std::string path = folder / "a.txt";
  WriteFileBytes(path, "data");
  struct Row {
    unsigned held;
    unsigned second;
    bool opens;
  };
  const Row rows[] = {
      {kSourceMode, kSourceMode, false},  // the source is read without sharing
      {kSourceMode, kArchiveReadMode, false},
      {kArchiveReadMode, kArchiveReadMode, true},  // the archive is shared for reading
      {kArchiveReadMode, CFile::modeWrite | CFile::shareDenyNone, false},
      {kArchiveWriteMode, kArchiveReadMode, false},  // a reader denies writing itself
      {kArchiveWriteMode, CFile::modeRead | CFile::shareDenyNone, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.held << " then " << row.second);
    // Held for one row only; a handle left over from the row before would make the next open fail.
    CFile held;
    OpenFileOrThrow(held, path.c_str(), row.held);
    const CaughtFileError second = OpenFailure(path, row.second);
    EXPECT_EQ(second.thrown, !row.opens);
    if (!row.opens) {
      EXPECT_EQ(second.cause, CFileException::sharingViolation);
      EXPECT_EQ(second.osError, ERROR_SHARING_VIOLATION);
      EXPECT_EQ(second.message, "A sharing violation occurred while accessing " + path + ".");
    }
  }
}

TEST(Win32File, FailedOpensCarryTheCauseTheErrorAndThePath) {
  ScratchFolder folder;
  // Two rows open this folder as if it were a file, which Windows reports as access denied rather
  // than not found.
  CreateDirectoryW(WideFromUtf8((folder / "sub").c_str()).c_str(), nullptr);
  struct Row {
    std::string path;
    unsigned mode;
    int cause;
    long osError;
    std::string message;
  };
  // The / operator joins the folder's path to the text on its right, so a message that begins with
  // the path is written as one literal: folder / "missing.txt was not found." gives the full path
  // followed by the words.
  const Row rows[] = {
      {folder / "missing.txt", kSourceMode, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND,
       folder / "missing.txt was not found."},
      {folder / "nowhere\\a.txt", kSourceMode, CFileException::badPath, ERROR_PATH_NOT_FOUND,
       folder / "nowhere\\a.txt contains an invalid path."},
      {folder / "sub", kSourceMode, CFileException::accessDenied, ERROR_ACCESS_DENIED,
       "Access to " + folder / "sub was denied."},
      {folder / "sub", kArchiveWriteMode, CFileException::accessDenied, ERROR_ACCESS_DENIED,
       "Access to " + folder / "sub was denied."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const CaughtFileError caught = OpenFailure(row.path, row.mode);
    EXPECT_EQ(caught.cause, row.cause);
    EXPECT_EQ(caught.osError, row.osError);
    EXPECT_EQ(caught.fileName, row.path);
    EXPECT_EQ(caught.message, row.message);
  }
}

// Needs no file, since the mapping is called directly. Several system errors share one cause, such
// as the two disk-full codes, and running out of memory gets the generic one.
TEST(Win32File, CausesFollowTheSystemsErrorCodes) {
  struct Row {
    long error;
    int cause;
  };
  const Row rows[] = {
      {ERROR_SUCCESS, CFileException::none},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_FILE_EXISTS, CFileException::accessDenied},
      {ERROR_WRITE_PROTECT, CFileException::accessDenied},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_CRC, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CFileException::CauseFromOsError(row.error, "C:\\x"), row.cause) << row.error;
  }
}

TEST(Win32File, ReadOnlyFileRefusesWritersAndTruncatingCreates) {
  ScratchFolder folder;
  const std::string path = folder / "locked.txt";
  WriteFileBytes(path, "keep");
  MakeReadOnly(path);
  // The braces turn the CFile constants into unsigned, because a braced list in a range-for must
  // hold a single type. The last mode asks only to read, but its create flag would empty the file,
  // so it must be refused too.
  for (const unsigned mode : {unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite},
                              kArchiveWriteMode, unsigned{CFile::modeCreate | CFile::modeRead}}) {
    const CaughtFileError caught = OpenFailure(path, mode);
    EXPECT_EQ(caught.cause, CFileException::accessDenied) << std::hex << mode;
  }
  // A refused create must not have truncated the file before failing.
  EXPECT_EQ(ReadFileBytes(path), "keep");
  EXPECT_FALSE(OpenFailure(path, kSourceMode).thrown);
}

TEST(Win32File, TruncatingCreateEmptiesAndKeepsAHiddenFile) {
  ScratchFolder folder;
  const std::string path = folder / "hidden.zip";
  WriteFileBytes(path, "old content");
  // Windows refuses a CREATE_ALWAYS open of a hidden file with access denied unless the caller
  // passes the hidden attribute as well, so a plain truncating create would fail here.
  SetFileAttributesW(WideFromUtf8(path.c_str()).c_str(), FILE_ATTRIBUTE_HIDDEN);
  CFile file;
  OpenFileOrThrow(file, path.c_str(), kArchiveWriteMode);
  // Shorter than the old text on purpose: without truncation the file would read "new content".
  file.Write("new", 3);
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "new");
}

// A path far beyond 260 characters, through folders of 200-character names.
std::string LongPath(const ScratchFolder& folder) {
  std::string path = folder.path();
  // Each round adds a backslash and 200 letters (a, then b, then c), 603 characters in all before
  // the file name. Every single name stays under the 255-character limit on one component.
  for (int i = 0; i < 3; ++i) {
    path += "\\" + std::string(200, static_cast<char>('a' + i));
    // The prefix lifts the usual length limit for this call only. The returned path goes without
    // it, so CFile has to cope with the long form itself.
    const std::wstring wide = L"\\\\?\\" + WideFromUtf8(path.c_str());
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // string; ADD_FAILURE records the problem and carries on.
    if (!CreateDirectoryW(wide.c_str(), nullptr)) ADD_FAILURE() << "cannot create " << path;
  }
  return path + "\\r\xC3\xA9sum\xC3\xA9.txt";
}

TEST(Win32File, LongAndNonAsciiPathsWork) {
  ScratchFolder folder;
  const std::string path = LongPath(folder);
  ASSERT_GT(path.size(), 600u);
  CFile file;
  OpenFileOrThrow(file, path.c_str(), kArchiveWriteMode);
  EXPECT_EQ(std::string(file.GetFilePath()), path);
  file.Write("long way", 8);
  // Three different times, so that a mix-up between fields would show. They are set after the
  // write, which would otherwise move the modification time on.
  CFileStatus status;
  status.m_ctime = 1000000000;
  status.m_atime = 1100000000;
  status.m_mtime = 1200000000;
  file.SetTimes(status);
  file.Close();
  OpenFileOrThrow(file, path.c_str(), kSourceMode);
  CFileStatus read;
  ASSERT_TRUE(file.GetStatus(read));
  EXPECT_EQ(read.m_mtime, 1200000000);
  EXPECT_EQ(read.m_atime, 1100000000);  // before the read below makes it the present
  EXPECT_EQ(read.m_size, 8u);
  char buffer[16] = {};
  // The buffer is larger than the file, so the count returned is what was there, 8, not the 16
  // asked for.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 8u);
  EXPECT_EQ(std::string(buffer, 8), "long way");
  file.Close();
  const std::string renamed = path + ".moved";
  CFile::Rename(path.c_str(), renamed.c_str());
  CFile::Remove(renamed.c_str());
  // fileNotFound rather than badPath shows that the long folders are still reached and only the
  // file is gone.
  EXPECT_EQ(OpenFailure(renamed, kSourceMode).cause, CFileException::fileNotFound);
}

TEST(Win32File, StatusGivesTheTimesSizeAndWholeAttributeWord) {
  ScratchFolder folder;
  const std::string path = folder / "s.txt";
  WriteFileBytes(path, "12345");
  SetModificationTime(path, 1500000000);
  SetFileAttributesW(WideFromUtf8(path.c_str()).c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  CFile file;
  OpenFileOrThrow(file, path.c_str(), kSourceMode);
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_mtime, 1500000000);
  EXPECT_EQ(status.m_size, 5u);
  // Compared for equality, not through a mask, so any extra bit in the word fails the test.
  EXPECT_EQ(status.m_attribute, uint32_t{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(std::string(status.m_szFullName), path);
}

TEST(Win32File, InvalidTimeLeavesThePresent) {
  ScratchFolder folder;
  const std::string path = folder / "now.txt";
  WriteFileBytes(path, "x");
  // Puts the file well in the past first; otherwise its creation time would already pass for the
  // present.
  SetModificationTime(path, 1000000000);
  CFileStatus status;
  status.m_ctime = status.m_atime = status.m_mtime = -1;
  const time_t before = time(nullptr);
  CFile file;
  OpenFileOrThrow(file, path.c_str(), CFile::modeReadWrite);
  file.SetTimes(status);
  file.Close();
  // Allows the stored time to lie up to two seconds before the clock reading taken above.
  EXPECT_GE(ModificationTime(path), before - 2);
}

TEST(Win32File, RenameReplacesAnExistingFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "new.tmp", "new");
  WriteFileBytes(folder / "target.zip", "old");
  CFile::Rename((folder / "new.tmp").c_str(), (folder / "target.zip").c_str());
  EXPECT_EQ(ReadFileBytes(folder / "target.zip"), "new");
  EXPECT_FALSE(PathExists(folder / "new.tmp"));
}

TEST(Win32File, RenameOfAFileHeldOpenFailsAndKeepsBoth) {
  ScratchFolder folder;
  WriteFileBytes(folder / "new.tmp", "new");
  WriteFileBytes(folder / "target.zip", "old");
  CFile held;
  // Opened without sharing, so the target can be neither replaced nor opened by anyone else until
  // held closes.
  OpenFileOrThrow(held, (folder / "target.zip").c_str(), kSourceMode);
  const CaughtFileError caught = CatchFileError(
      [&] { CFile::Rename((folder / "new.tmp").c_str(), (folder / "target.zip").c_str()); });
  EXPECT_TRUE(caught.thrown);
  // The error names the file being moved, not the held target that stopped it.
  EXPECT_EQ(caught.fileName, folder / "new.tmp");
  // Must come before the contents are read, since held would refuse that open as well.
  held.Close();
  EXPECT_EQ(ReadFileBytes(folder / "target.zip"), "old");
  EXPECT_EQ(ReadFileBytes(folder / "new.tmp"), "new");
}

TEST(Win32File, TemporaryFilesAreFreshAndExclusive) {
  ScratchFolder folder;
  CFolder in;
  in.Open(CString(folder.path().c_str()) + "\\", CString());
  CFile first;
  CFile second;
  // Both files stay open while the names are compared, so the second call has to find a name
  // beside an existing file.
  const std::string a(CreateTemporaryFile(in, first));
  const std::string b(CreateTemporaryFile(in, second));
  EXPECT_NE(a, b);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(a.rfind(folder / ".tolvane-", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
  // Held without sharing until it is closed.
  EXPECT_EQ(OpenFailure(a, kSourceMode).cause, CFileException::sharingViolation);
  // Both the folder's open and the file's creation sit inside the lambda, so badPath is accepted
  // from either.
  const CaughtFileError missingFolder = CatchFileError([&] {
    CFolder none;
    none.Open(CString((folder / "none\\").c_str()), CString());
    CFile file;
    CreateTemporaryFile(none, file);
  });
  EXPECT_EQ(missingFolder.cause, CFileException::badPath);
}

// With no flags the move neither replaces an existing target nor falls back to copying, so false
// means the rename itself was refused.
bool MovesFolder(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from.c_str()).c_str(), WideFromUtf8(to.c_str()).c_str(), 0) !=
         FALSE;
}

// Every folder from the one named down to the last is held while the CFolder is open: another
// program may neither rename nor remove one, and may again once it closes.
TEST(Win32Folder, HoldsEachFolderOnTheWayAgainstRenameAndRemoval) {
  ScratchFolder scratch;
  // The parent comes first, because CreateDirectoryW makes only the last folder of a path.
  for (const char* name : {"a", "a\\b"}) {
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8((scratch / name).c_str()).c_str(), nullptr));
  }
  {
    // The inner block ends the CFolder's life, so the rename after it shows that the hold is
    // released.
    CFolder folder;
    folder.Open(CString((scratch.path() + "\\").c_str()), "a\\b\\");
    EXPECT_EQ(std::string(folder.GetPath()), scratch / "a\\b\\");
    EXPECT_FALSE(MovesFolder(scratch / "a", scratch / "a2"));
    EXPECT_FALSE(MovesFolder(scratch / "a\\b", scratch / "a\\b2"));
    EXPECT_FALSE(RemoveDirectoryW(WideFromUtf8((scratch / "a\\b").c_str()).c_str()));
    // A folder inside it is no file to open.
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8((scratch / "a\\b\\c").c_str()).c_str(), nullptr));
    CFile file;
    CFileException error;
    // OpenIn reports failure through its return value and the exception object passed in, so
    // nothing needs catching here.
    EXPECT_FALSE(file.OpenIn(folder, "c", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  }
  EXPECT_TRUE(MovesFolder(scratch / "a\\b", scratch / "a\\b2"));
  // The one top-level entry is still "a", so the rename to "a2" left no trace.
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"a"});
}

// A link below the folder named, which the command did not make, is refused with the path of
// the link; the folder named itself is followed as the user named it.
TEST(Win32Folder, RefusesALinkBelowTheFolderNamed) {
  if (!HasUnixHost()) {
    GTEST_SKIP() << "no Unix host to make the link";
  }
  ScratchFolder scratch;
  // Declared after scratch and therefore destroyed before it, while the scratch folder still
  // stands.
  const HostRemoval links(scratch.path());
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8((scratch / "real").c_str()).c_str(), nullptr));
  // The link's target is relative, so it resolves beside the link, to the "real" folder just made.
  ASSERT_EQ(RunHostShell("ln -s real " + Quoted(HostPathOf(scratch / "link"))), 0);
  const CaughtFileError below = CatchFileError([&] {
    CFolder folder;
    folder.Open(CString((scratch.path() + "\\").c_str()), "link\\");
  });
  EXPECT_EQ(below.cause, CFileException::accessDenied);
  EXPECT_EQ(below.fileName, scratch / "link\\");
  CFolder named;
  // The same link now stands in the first argument with nothing below it, so it is followed; the
  // file made through it must turn up in "real".
  named.Open(CString((scratch / "link\\").c_str()), "");
  CFile file;
  ASSERT_TRUE(file.OpenIn(named, "made.txt", CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_TRUE(PathExists(scratch / "real\\made.txt"));
}

}  // namespace
