// Replacing a file by name through a temporary file beside it.
#include "app/commands/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/core/file_exception.h"
#include "platform/core/temporary_file.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/posix/unnamed_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Checks that a destination changes only at Commit, and then as a whole: the new content goes to a
// temporary file in the same folder, which a rename puts under the name. Most tests go through
// this helper, which writes, closes and commits in that order; the others stop between these steps
// to look at the temporary file, change the destination or make an operation fail. An object
// destroyed without a successful Commit must leave the folder as it was. The umask belongs to the
// whole process, so the tests that set it put the old one back.
void WriteThroughReplacement(const std::string& destination, const std::string& bytes,
                             mode_t widest = 0777) {
  CReplacementFile file(destination.c_str(), widest);
  file.File().Write(bytes.data(), static_cast<unsigned>(bytes.size()));
  file.File().Close();
  file.Commit();
}

TEST(ReplacementFileTest, CommitPutsTheNewContentUnderTheName) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "old");
  WriteThroughReplacement(folder / "a.txt", "new content");
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "new content");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
}

TEST(ReplacementFileTest, CreatesTheDestinationWhenMissing) {
  ScratchFolder folder;
  WriteThroughReplacement(folder / "new.txt", "x");
  EXPECT_EQ(ReadFileBytes(folder / "new.txt"), "x");
}

// Where the folder takes files without a name, the temporary file has none until its rename;
// elsewhere it stands beside the destination under its own.
TEST(ReplacementFileTest, TemporaryFileLiesBesideTheDestinationAndIsPrivate) {
  ScratchFolder folder;
  // Under 022 a file created with the usual 0666 would come out as 0644, so the 0600 below shows
  // that the temporary file is made private from the umask's point of view too.
  const mode_t previousMask = umask(022);
  {
    CReplacementFile file((folder / "a.txt").c_str());
    const std::string temporary(file.TemporaryPath());
    EXPECT_EQ(temporary.rfind(folder.path() + "/.tolvane-", 0), 0u) << temporary;
    CFileStatus status;
    // Asked of the open file, not of a path, because the file may have no name yet.
    ASSERT_TRUE(file.File().GetStatus(status));
    EXPECT_EQ(status.m_mode & 07777, 0600u);
    if (FolderTakesUnnamedFiles(folder.path())) {
      EXPECT_TRUE(folder.List().empty());
    } else {
      EXPECT_EQ(folder.List(),
                std::vector<std::string>{temporary.substr(folder.path().size() + 1)});
      EXPECT_EQ(PermissionBits(temporary), 0600u);
    }
  }
  umask(previousMask);
  // The object went out of scope without Commit, so a temporary file that had a name is gone as
  // well.
  EXPECT_TRUE(folder.List().empty());
}

TEST(ReplacementFileTest, NewFileGetsTheUmasksPermissionsNarrowedNeverWidenedByTheReplacedOne) {
  struct Row {
    const char* what;
    mode_t old;  // 0: no file before
    mode_t mask;
    mode_t after;
    mode_t widest = 0777;
  };
  // Each expected mode is 0666 without the umask's bits, cut down to the bits that the replaced
  // file and widest both have. For the last but one: 0666 under 022 gives 0644, 0664 leaves that
  // as it is, and 0740 takes the others' read bit, which makes 0640.
  const Row rows[] = {
      {"new under 022", 0, 022, 0644},
      {"new under 077", 0, 077, 0600},
      {"0600 under 022", 0600, 022, 0600},
      {"0640 under 022", 0640, 022, 0640},
      {"0640 under 077", 0640, 077, 0600},
      {"0666 under 022: not widened", 0666, 022, 0644},
      {"0777 under 002: not widened", 0777, 002, 0664},
      {"0755 under 022: no execute carried over", 0755, 022, 0644},
      {"setuid dropped", 04755, 022, 0644},
      {"new, at most 0600", 0, 022, 0600, 0600},
      {"new, at most 0751", 0, 002, 0640, 0751},
      {"0664 replaced, at most 0740", 0664, 022, 0640, 0740},
      {"0600 replaced, at most 0644", 0600, 022, 0600, 0644},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    const std::string path = folder / "a.txt";
    if (row.old != 0) {
      WriteFileBytes(path, "old");
      // Set by chmod because the mode of a newly written file would depend on the umask, and a row
      // needs its old mode exactly.
      ASSERT_EQ(chmod(path.c_str(), row.old), 0);
    }
    const mode_t previousMask = umask(row.mask);
    WriteThroughReplacement(path, "new", row.widest);
    umask(previousMask);
    EXPECT_EQ(PermissionBits(path), row.after);
  }
}

// The umask is read by setting it and back while the process has had no other thread (as each
// case runs in a process of its own under CTest), and from the process's status once one has run:
// both give the same modes and leave the umask as it was set.
TEST(ReplacementFileTest, NewFilesTakeTheUmaskBeforeAndAfterAnotherThreadHasRun) {
  ScratchFolder folder;
  const mode_t previousMask = umask(027);
  WriteThroughReplacement(folder / "alone.txt", "1");
  // This call does two things: it sets the mask for the second file and returns the one in force,
  // which shows whether making the first file left 027 in place.
  const mode_t afterAlone = umask(077);
  // A thread that has started and ended is enough; none needs to be running when the next file is
  // made.
  std::thread([] {}).join();
  WriteThroughReplacement(folder / "threaded.txt", "2");
  const mode_t afterThreaded = umask(previousMask);
  EXPECT_EQ(PermissionBits(folder / "alone.txt"), 0640u);
  EXPECT_EQ(afterAlone, 027u);
  EXPECT_EQ(PermissionBits(folder / "threaded.txt"), 0600u);
  EXPECT_EQ(afterThreaded, 077u);
}

// A run that holds a snapshot reads the umask once, when it makes its first file: a change after
// that reaches only the files made outside it or in a later run, and a nested snapshot changes
// nothing for the run around it.
TEST(ReplacementFileTest, ASnapshotGivesEveryFileOfItsRunTheUmaskOfTheRunsFirstFile) {
  ScratchFolder folder;
  const mode_t previousMask = umask(022);
  {
    const CNewFileModeSnapshot run;
    WriteThroughReplacement(folder / "first.txt", "1");
    umask(077);
    // The umask is 077 by now, yet the file gets 0644, since first.txt fixed 022 for this run.
    WriteThroughReplacement(folder / "second.txt", "2");
  }
  WriteThroughReplacement(folder / "outside.txt", "3");
  {
    const CNewFileModeSnapshot run;
    // Changed after the snapshot was taken but before its first file: the 0640 expected below
    // shows that the umask is read at that file, not when the snapshot is constructed.
    umask(027);
    WriteThroughReplacement(folder / "next run.txt", "4");
    {
      const CNewFileModeSnapshot nested;
      umask(022);
      WriteThroughReplacement(folder / "nested.txt", "5");
    }
    // The umask is still 022 here, which would give 0644; 0640 shows that the end of the nested
    // snapshot did not end the outer one.
    WriteThroughReplacement(folder / "after nested.txt", "6");
  }
  umask(previousMask);
  EXPECT_EQ(PermissionBits(folder / "first.txt"), 0644u);
  EXPECT_EQ(PermissionBits(folder / "second.txt"), 0644u);
  EXPECT_EQ(PermissionBits(folder / "outside.txt"), 0600u);
  EXPECT_EQ(PermissionBits(folder / "next run.txt"), 0640u);
  EXPECT_EQ(PermissionBits(folder / "nested.txt"), 0640u);
  EXPECT_EQ(PermissionBits(folder / "after nested.txt"), 0640u);
}

TEST(ReplacementFileTest, AHardLinkOfTheReplacedFileKeepsTheOldContent) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "old");
  // Both names lead to one file. Writing into it in place would change b.txt too, while a rename
  // only gives a.txt another file.
  ASSERT_EQ(link((folder / "a.txt").c_str(), (folder / "b.txt").c_str()), 0);
  WriteThroughReplacement(folder / "a.txt", "new");
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "new");
  EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "old");
}

TEST(ReplacementFileTest, TwoAtOnceGetDifferentNames) {
  ScratchFolder folder;
  CReplacementFile first((folder / "a.txt").c_str());
  CReplacementFile second((folder / "a.txt").c_str());
  // Both objects are alive and uncommitted here, so two runs on one destination do not write into
  // each other's temporary file.
  EXPECT_NE(std::string(first.TemporaryPath()), std::string(second.TemporaryPath()));
}

TEST(ReplacementFileTest, WithoutCommitNothingStaysAndTheOldFileIsUnchanged) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "old");
  {
    CReplacementFile file((folder / "a.txt").c_str());
    // The file is neither closed nor committed: the destructor alone has to clean up.
    file.File().Write("partial", 7);
  }
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "old");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
}

TEST(ReplacementFileTest, SymbolicLinkIsReplacedAndItsTargetLeftAlone) {
  ScratchFolder folder;
  WriteFileBytes(folder / "elsewhere.txt", "target");
  MakeSymbolicLink(folder / "elsewhere.txt", folder / "link.txt");
  WriteThroughReplacement(folder / "link.txt", "new");
  // Needed beside the content check, because reading link.txt would follow a link and find the
  // same bytes.
  EXPECT_FALSE(IsSymbolicLink(folder / "link.txt"));
  EXPECT_EQ(ReadFileBytes(folder / "link.txt"), "new");
  EXPECT_EQ(ReadFileBytes(folder / "elsewhere.txt"), "target");
}

TEST(ReplacementFileTest, DanglingSymbolicLinkIsReplaced) {
  ScratchFolder folder;
  MakeSymbolicLink(folder / "nowhere", folder / "link.txt");
  WriteThroughReplacement(folder / "link.txt", "new");
  EXPECT_EQ(ReadFileBytes(folder / "link.txt"), "new");
  // Writing through the link would have created its target.
  EXPECT_FALSE(PathExists(folder / "nowhere"));
}

struct RefusedCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*make)(const std::string& path);
};

class RefusedDestinationTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDestinationTest, FailsWithAccessDeniedAndCreatesNothing) {
  ScratchFolder folder;
  const std::string destination = folder / "a.txt";
  GetParam().make(destination);
  const std::vector<std::string> before = folder.List();
  // The constructor alone must refuse, before a byte is written, and must name the destination
  // rather than the temporary file.
  const CaughtFailure failure = CatchFailure([&] { CReplacementFile file(destination.c_str()); });
  EXPECT_TRUE(failure.thrown);
  EXPECT_EQ(failure.className, "CFileException");
  EXPECT_EQ(failure.cause, CFileException::accessDenied);
  EXPECT_EQ(failure.fileName, destination);
  EXPECT_EQ(folder.List(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, RefusedDestinationTest,
    testing::Values(
        RefusedCase{"ReadOnlyFile",
                    [](const std::string& path) {
                      // A rename needs write permission on the folder, not on the file it
                      // replaces, so a read-only file is kept only because it is checked for.
                      WriteFileBytes(path, "old");
                      MakeReadOnly(path);
                    }},
        RefusedCase{"Folder", [](const std::string& path) { mkdir(path.c_str(), 0755); }},
        RefusedCase{"NamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.what); });

TEST(ReplacementFileTest, ReadOnlyFileBecomingSoWhileWritingIsStillRefused) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "old");
  const CaughtFailure failure = CatchFailure([&] {
    CReplacementFile file((folder / "a.txt").c_str());
    file.File().Close();
    // The constructor has already accepted the file as writable, so only a second check in Commit
    // can refuse it.
    MakeReadOnly(folder / "a.txt");
    file.Commit();
  });
  EXPECT_EQ(failure.cause, CFileException::accessDenied);
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "old");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
}

TEST(ReplacementFileTest, MissingFolderIsABadPathOfTheDestination) {
  ScratchFolder folder;
  const std::string destination = folder / "missing/a.txt";
  const CaughtFailure failure = CatchFailure([&] { CReplacementFile file(destination.c_str()); });
  EXPECT_EQ(failure.cause, CFileException::badPath);
  // The caller knows nothing of a temporary file, so the error carries the path that was asked
  // for.
  EXPECT_EQ(failure.fileName, destination);
  EXPECT_EQ(failure.message,
            destination + ": invalid path: a folder on the way is missing, or a name is too long.");
}

TEST(ReplacementFileTest, FailedMoveNamesTheDestinationAndLeavesNothing) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "old");
  const CaughtFailure failure = CatchFailure([&] {
    CReplacementFile file((folder / "a.txt").c_str());
    file.File().Close();
    // Armed only after the temporary file is made and closed, so the count starts with Commit.
    // Being declared after file, it is also destroyed first when the exception unwinds, before
    // file cleans up.
    NthFileFault fault(2, EIO);  // the kind of a.txt with its attributes, then the move
    file.Commit();
    EXPECT_EQ(fault.FailedOperation(), FileOperation::rename);
  });
  EXPECT_EQ(failure.cause, CFileException::hardIO);
  EXPECT_EQ(failure.fileName, folder / "a.txt");
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "old");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
}

TEST(ReplacementFileTest, RetargetRenamesOnlyExceptionsOfTheTemporaryFile) {
  ScratchFolder folder;
  CReplacementFile file((folder / "a.txt").c_str());
  const CString other = (folder / "other").c_str();
  // The first two names both stand for the temporary file and must turn into a.txt; the third is
  // unrelated and must stay, or an error about another file would blame the destination.
  for (const CString& named : {file.TemporaryPath(), file.File().GetFilePath(), other}) {
    CFileException error(CFileException::diskFull, ENOSPC, named);
    file.Retarget(&error);
    EXPECT_EQ(std::string(error.m_strFileName),
              named == other ? std::string(other) : folder / "a.txt");
  }
}

}  // namespace
