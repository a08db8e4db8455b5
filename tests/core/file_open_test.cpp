// CFile::Open: the mode words, read-only files, folders, missing files and folders, full paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/core/file.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

// Creates a missing file and empties an existing one, unless modeNoTruncate or modeCreateNew is
// added.
constexpr unsigned kCreateWrite = CFile::modeCreate | CFile::modeWrite;

// What is left of an attempt once its file is closed again; after a successful open only the flag
// is of interest.
struct OpenResult {
  bool opened;
  CFileException error;
};

// Opens and closes path again, reporting what Open stored.
OpenResult TryOpen(const std::string& path, unsigned flags) {
  OpenResult result{false, CFileException()};
  // Being local, the file is closed on return, but what the open did on disk stays: a create flag
  // leaves a new or emptied file behind.
  CFile file;
  result.opened = file.Open(path.c_str(), flags, &result.error);
  return result;
}

// Opens path with flags, writes text at the position flags leave, closes.
void WriteWith(const std::string& path, unsigned flags, const std::string& text, bool toEnd) {
  CFile file;
  // A failed ASSERT returns from this helper only, and the calling test goes on; the check of the
  // file's bytes that follows each call then fails as well.
  ASSERT_TRUE(file.Open(path.c_str(), flags));
  // modeNoTruncate leaves the position at 0, so without this move "+new" written to a file holding
  // "old" would replace it instead of giving "old+new".
  if (toEnd) file.SeekToEnd();
  file.Write(text.data(), static_cast<unsigned>(text.size()));
  file.Close();
}

TEST(FileOpen, CreateMakesAMissingFileAndTruncatesAnExistingOne) {
  for (const unsigned access : {CFile::modeWrite, CFile::modeReadWrite}) {
    SCOPED_TRACE(access);
    ScratchFolder folder;
    const std::string path = folder / "a.zip";
    WriteWith(path, CFile::modeCreate | access, "first", false);
    EXPECT_EQ(ReadFileBytes(path), "first");
    // The second text is shorter than the first on purpose: without truncation the file would hold
    // "2irst".
    WriteWith(path, CFile::modeCreate | access, "2", false);
    EXPECT_EQ(ReadFileBytes(path), "2");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | access));
    // The length must be 0 right after the open, and closing without a single write must still
    // leave the file empty on disk.
    EXPECT_EQ(file.GetLength(), 0u);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "");
  }
  // Without write access only the open itself can truncate, and it does.
  ScratchFolder folder;
  WriteFileBytes(folder / "r.zip", "old");
  // modeCreate without an access flag opens for reading, so no later write or close could be what
  // empties the file.
  EXPECT_TRUE(TryOpen(folder / "r.zip", CFile::modeCreate).opened);
  EXPECT_EQ(ReadFileBytes(folder / "r.zip"), "");
}

TEST(FileOpen, CreateWithNoTruncateKeepsContentAndStartsAtZero) {
  ScratchFolder folder;
  const std::string path = folder / "a.zip";
  WriteFileBytes(path, "old");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), kCreateWrite | CFile::modeNoTruncate));
  EXPECT_EQ(file.GetPosition(), 0u);
  // The old three bytes are still there although the position is 0, so a write at this point would
  // go over them.
  EXPECT_EQ(file.GetLength(), 3u);
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "old");
  // modeNoTruncate only protects content that exists; a missing file is still created.
  WriteWith(folder / "new.zip", kCreateWrite | CFile::modeNoTruncate, "n", false);
  EXPECT_EQ(ReadFileBytes(folder / "new.zip"), "n");
}

TEST(FileOpen, AppendModeKeepsContentAndRefusesAMissingFile) {
  ScratchFolder folder;
  const std::string path = folder / "a.zip";
  // write, deny write to others, no truncation: the writer's mode for appending
  const unsigned append = CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate;
  WriteFileBytes(path, "old");
  WriteWith(path, append, "+new", true);
  EXPECT_EQ(ReadFileBytes(path), "old+new");

  // Without modeCreate the open must fail, and the check of the path below shows that the attempt
  // left no empty file behind.
  const OpenResult missing = TryOpen(folder / "missing.zip", append);
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.error.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(PathExists(folder / "missing.zip"));
}

TEST(FileOpen, CreateNewRefusesAnExistingNameAndLeavesItAlone) {
  ScratchFolder folder;
  const std::string path = folder / "a.zip";
  const unsigned createNew = kCreateWrite | CFile::modeCreateNew;
  WriteWith(path, createNew, "made", false);
  EXPECT_EQ(ReadFileBytes(path), "made");

  const OpenResult again = TryOpen(path, createNew);
  EXPECT_FALSE(again.opened);
  EXPECT_EQ(again.error.m_cause, CFileException::accessDenied);
  // The cause alone would not tell an existing name from a lack of permission, since both give
  // accessDenied; the system error does.
  EXPECT_EQ(again.error.m_lOsError, EEXIST);
  EXPECT_EQ(again.error.m_strFileName, path.c_str());
  // kCreateWrite alone would have emptied the file, so modeCreateNew has to win over the
  // truncation.
  EXPECT_EQ(ReadFileBytes(path), "made");
}

TEST(FileOpen, ReadOnlyFileRefusesEveryWriterEvenRoot) {
  ScratchFolder folder;
  const std::string path = folder / "locked.txt";
  WriteFileBytes(path, "keep me");
  // Root may write a file whatever its permission bits say, so under root the system would let
  // these opens through. The refusal has to come from Open looking at the bits.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const unsigned writers[] = {
      CFile::modeWrite,
      CFile::modeReadWrite,
      kCreateWrite,
      kCreateWrite | CFile::modeNoTruncate,
      kCreateWrite | CFile::modeCreateNew,
      CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate,
      CFile::modeCreate,  // read access, but the create would truncate
  };
  for (unsigned flags : writers) {
    SCOPED_TRACE(flags);
    const OpenResult result = TryOpen(path, flags);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(result.error.ErrorMessage(), "Access to " + path + " was denied.");
    // Read after each attempt, because a refusal that came after the truncation would already have
    // lost the content.
    EXPECT_EQ(ReadFileBytes(path), "keep me");
  }
  // Reading changes nothing, so the write protection does not matter, with modeNoTruncate or
  // without.
  EXPECT_TRUE(TryOpen(path, CFile::modeRead).opened);
  EXPECT_TRUE(TryOpen(path, CFile::modeRead | CFile::modeNoTruncate).opened);
}

TEST(FileOpen, FolderRefusesWithAccessDenied) {
  ScratchFolder folder;
  // POSIX lets a folder be opened for reading, so the modeRead case needs a check by Open itself.
  // The unsigned{} casts give the list one element type, which the loop needs.
  for (unsigned flags : {unsigned{CFile::modeRead}, unsigned{CFile::modeWrite},
                         unsigned{CFile::modeReadWrite}, kCreateWrite}) {
    SCOPED_TRACE(flags);
    const OpenResult result = TryOpen(folder.path(), flags);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(result.error.m_strFileName, folder.path().c_str());
  }
}

TEST(FileOpen, MissingFileIsNotFoundAndMissingFolderIsBadPath) {
  ScratchFolder folder;
  struct Row {
    std::string path;
    unsigned flags;
    int cause;
    // The rows build this by appending the sentence to the file name, so that folder / "missing
    // was not found." is the full path followed by the text.
    std::string message;
  };
  const Row rows[] = {
      {folder / "missing", CFile::modeRead, CFileException::fileNotFound,
       folder / "missing was not found."},
      {folder / "nowhere/x", CFile::modeRead, CFileException::badPath,
       folder / "nowhere/x contains an invalid path."},
      {folder / "nowhere/x", kCreateWrite, CFileException::badPath,
       folder / "nowhere/x contains an invalid path."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const OpenResult result = TryOpen(row.path, row.flags);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.error.m_cause, row.cause);
    // All rows carry the same system error; only the state of the folder separates fileNotFound
    // from badPath. The kCreateWrite row also shows that creating a file does not create its
    // folder.
    EXPECT_EQ(result.error.m_lOsError, ENOENT);
    EXPECT_EQ(result.error.m_strFileName, row.path.c_str());
    EXPECT_EQ(result.error.ErrorMessage(), row.message);
  }
}

TEST(FileOpen, FailureWithoutAnExceptionObjectAnswersFalse) {
  ScratchFolder folder;
  CFile file;
  // The exception argument is left out, so the failure has nowhere to be stored and must show in
  // the answer alone.
  EXPECT_FALSE(file.Open((folder / "missing").c_str(), CFile::modeRead));
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
}

TEST(FileOpen, FilePathIsTheResolvedFullPath) {
  ScratchFolder folder;
  WriteFileBytes(folder / "f", "x");
  // The system can follow "sub/.." only if sub exists, so the folder is made to keep the path
  // valid before it is resolved as well.
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  CFile file;
  ASSERT_TRUE(file.Open((folder / "./sub/../f").c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetFilePath(), (folder / "f").c_str());
  file.Close();
  // Close drops the name together with the handle.
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
}

TEST(FileOpen, ShareFlagsAreAcceptedButNotEnforced) {
  ScratchFolder folder;
  const std::string path = folder / "shared";
  WriteFileBytes(path, "x");
  CFile first;
  CFile second;
  ASSERT_TRUE(
      first.Open(path.c_str(), CFile::modeWrite | CFile::shareExclusive | CFile::modeNoTruncate));
  // The two opens contradict each other twice: the first asks for exclusive use, and the second
  // denies writing while a writer is open. Both files stay open up to the end of the test, and
  // neither flag stops the other.
  EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
}

TEST(FileOpen, InjectedOpenFaultFailsBeforeAnythingIsCreated) {
  ScratchFolder folder;
  const std::string path = folder / "new";
  // The fault goes on failing after its first call, so a second try inside Open could not hide it.
  const NthFileFault fault(
      {.operation = FileOperation::open, .keepsFailing = true, .error = EMFILE});
  const OpenResult result = TryOpen(path, kCreateWrite);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(result.error.m_cause, CFileException::tooManyOpenFiles);
  EXPECT_EQ(result.error.m_lOsError, EMFILE);
  EXPECT_EQ(result.error.m_strFileName, path.c_str());
  EXPECT_EQ(fault.LastPath(), path);
  // A missing file shows that the fault struck before the system was asked to create anything.
  EXPECT_FALSE(PathExists(path));
}

TEST(FileOpen, ReopeningClosesThePreviousFileWithItsBytes) {
  ScratchFolder folder;
  CFile file;
  ASSERT_TRUE(file.Open((folder / "one").c_str(), kCreateWrite));
  file.Write("abc", 3);
  // There is no Close in between: the open itself has to hand on the three bytes written so far
  // and let the first file go.
  ASSERT_TRUE(file.Open((folder / "two").c_str(), kCreateWrite));
  // The position was 3 in the first file and must not be carried over to the second.
  EXPECT_EQ(file.GetPosition(), 0u);
  file.Close();
  EXPECT_EQ(ReadFileBytes(folder / "one"), "abc");
  EXPECT_EQ(ReadFileBytes(folder / "two"), "");
}

}  // namespace

// A reader asks for the length at once: its open's check already found it, and the file as it
// was opened is the file being read. Once the file is read or its position moved, the length is
// the system's of that moment, which another writer may have changed.
TEST(FileOpen, AReadersFirstLengthIsTheOpensAndLaterOnesTheSystems) {
  // Each step is one way to end the time in which the length found at the open still counts.
  struct Step {
    const char* what;
    void (*step)(CFile& file);
  };
  const Step steps[] = {
      {"read",
       [](CFile& file) {
         char byte = 0;
         EXPECT_EQ(file.Read(&byte, 1), 1u);
       }},
      {"seek", [](CFile& file) { file.Seek(1, CFile::begin); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ScratchFolder folder;
    const std::string path = folder / "read.bin";
    WriteFileBytes(path, "12345");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 5u);
    {
      // Appends through the C library, so the CFile has no part in the change and cannot know of
      // it.
      std::FILE* more = std::fopen(path.c_str(), "ab");
      ASSERT_NE(more, nullptr);
      std::fputs("678", more);
      // Closing flushes the three bytes to the system; otherwise they could still sit in the
      // stream's buffer when the length is asked for.
      std::fclose(more);
    }
    // The file now has 8 bytes, but nothing was read or moved yet, so the 5 found at the open is
    // still the answer.
    EXPECT_EQ(file.GetLength(), 5u);
    step.step(file);
    // After the step the system is asked again: 5 bytes from the start and 3 appended make 8.
    EXPECT_EQ(file.GetLength(), 8u);
    file.Close();
  }
}
