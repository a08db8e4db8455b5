// What goes by an open file's handle rather than by its name: taking a file over, a second
// handle on it, what the system says of it, its rename in an open folder, and the refusal of a
// link where a name in an open folder is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/temporary_file.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string ReadSome(CFile& file, unsigned count) {
  std::string bytes(count, '\0');
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

TEST(FileHandle, TakeOverGoesOnWhereTheOtherFileStood) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "0123456789");
  CFile first;
  ASSERT_TRUE(first.Open((folder / "a.txt").c_str(), CFile::modeRead));
  // The first read fills a read-ahead block: the system's position stands behind all ten bytes.
  EXPECT_EQ(ReadSome(first, 3), "012");
  CFile second;
  second.TakeOver(first);
  EXPECT_EQ(first.m_hFile, CFile::hFileNull);
  EXPECT_TRUE(first.GetFilePath().IsEmpty());
  EXPECT_EQ(std::string(second.GetFilePath()), folder / "a.txt");
  EXPECT_EQ(second.GetPosition(), 3u);
  EXPECT_EQ(ReadSome(second, 100), "3456789");
}

TEST(FileHandle, TakeOverHandsTheOtherFilesGatheredBytesOn) {
  ScratchFolder folder;
  CFile first;
  ASSERT_TRUE(first.Open((folder / "a.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
  first.Write("gathered", 8);
  CFile second;
  second.TakeOver(first);
  second.Write(" then more", 10);
  second.Close();
  EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "gathered then more");
}

TEST(FileHandle, DuplicateHoldsTheFileWhateverBecomesOfItsNameAndTheFirstHandle) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "the file");
  CFile copy;
  CFileVersion opened;
  {
    CFile file;
    ASSERT_TRUE(file.Open((folder / "a.txt").c_str(), CFile::modeRead));
    file.GetVersion(opened);
    file.Duplicate(copy);
  }
  ASSERT_EQ(std::rename((folder / "a.txt").c_str(), (folder / "b.txt").c_str()), 0);
  WriteFileBytes(folder / "a.txt", "another file");
  EXPECT_EQ(std::string(copy.GetFilePath()), folder / "a.txt");
  CFileVersion held;
  copy.GetVersion(held);
  // The rename itself is a change of the file's status; which file it is stays.
  EXPECT_EQ(held.volume, opened.volume);
  EXPECT_EQ(held.index, opened.index);
  EXPECT_EQ(ReadSome(copy, 100), "the file");
}

// Each change of the file between two queries shows; reading it does not.
TEST(FileHandle, VersionChangesWithEveryWriteEvenOfTheSameLengthAndAnOldTimeSetBack) {
  struct Row {
    const char* what;
    void (*change)(const std::string& path);
  };
  const Row rows[] = {
      {"longer", [](const std::string& path) { WriteFileBytes(path, "0123456789+"); }},
      {"same length", [](const std::string& path) { WriteFileBytes(path, "abcdefghij"); }},
      {"same length, time set back",
       [](const std::string& path) {
         WriteFileBytes(path, "abcdefghij");
         SetModificationTime(path, 1'000'000'000);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    const std::string path = folder / "a.txt";
    WriteFileBytes(path, "0123456789");
    SetModificationTime(path, 1'000'000'000);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CFileVersion before;
    file.GetVersion(before);
    EXPECT_EQ(before.size, 10u);
    EXPECT_EQ(ReadSome(file, 100), "0123456789");
    CFileVersion read;
    file.GetVersion(read);
    EXPECT_EQ(read, before);
    row.change(path);
    CFileVersion after;
    file.GetVersion(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.index, before.index);
  }
}

TEST(FileHandle, OpenInRefusesALinkThatOpenFollows) {
  ScratchFolder folder;
  WriteFileBytes(folder / "real.txt", "x");
  ASSERT_EQ(symlink((folder / "real.txt").c_str(), (folder / "link.txt").c_str()), 0);
  CFolder open;
  open.Open((folder.path() + "/").c_str(), "");
  const unsigned modes[] = {CFile::modeRead, CFile::modeWrite | CFile::modeNoTruncate,
                            CFile::modeCreate | CFile::modeWrite};
  for (const unsigned mode : modes) {
    SCOPED_TRACE(mode);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.OpenIn(open, "link.txt", mode, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(std::string(error.m_strFileName), folder / "link.txt");
  }
  EXPECT_EQ(ReadFileBytes(folder / "real.txt"), "x");
  CFile followed;
  EXPECT_TRUE(followed.Open((folder / "link.txt").c_str(), CFile::modeRead));
}

// A folder holding to.txt ("old"), open, and from.txt created in it and open for writing.
struct RenameScene {
  ScratchFolder folder;
  CFolder open;
  CFile file;
  RenameScene() {
    WriteFileBytes(folder / "to.txt", "old");
    open.Open((folder.path() + "/").c_str(), "");
    EXPECT_TRUE(file.OpenIn(open, "from.txt", CFile::modeCreate | CFile::modeWrite));
  }
};

TEST(FileHandle, RenameOpenFileMovesTheFileItHoldsAndClosesIt) {
  RenameScene scene;
  ScratchFolder& folder = scene.folder;
  CFolder& open = scene.open;
  CFile& file = scene.file;
  file.Write("new", 3);
  file.RenameOpenFile(open, "from.txt", "to.txt");
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"to.txt"});
  EXPECT_EQ(ReadFileBytes(folder / "to.txt"), "new");
}

// The name the swap below moves aside and fills with another file, once.
std::string swapName;

void SwapAside() {
  std::rename(swapName.c_str(), (swapName + ".aside").c_str());
  WriteFileBytes(swapName, "someone else's");
  swapName.clear();
}

int SwapAtTheRename(FileOperation operation, const char* path) {
  if (operation == FileOperation::rename && path == swapName) SwapAside();
  return 0;
}

// Someone who may write the folder puts another file under the name before the rename: the
// rename is refused and nothing moves, or, when it comes between the look and the rename, what
// moved is not the file held, which is still linked where it was moved aside.
TEST(FileHandle, RenameOpenFileRefusesANameThatHoldsAnotherFile) {
  for (const bool atTheRename : {false, true}) {
    SCOPED_TRACE(atTheRename ? "swapped at the rename" : "swapped before");
    RenameScene scene;
    const ScratchFolder& folder = scene.folder;
    swapName = folder / "from.txt";
    if (!atTheRename) SwapAside();
    const FileFaultHook previous = SetFileFaultHook(&SwapAtTheRename);
    const CaughtFileError error =
        CatchFileError([&] { scene.file.RenameOpenFile(scene.open, "from.txt", "to.txt"); });
    SetFileFaultHook(previous);
    EXPECT_TRUE(swapName.empty());
    EXPECT_EQ(error.cause, CFileException::accessDenied);
    EXPECT_EQ(error.fileName, folder / "from.txt");
    EXPECT_EQ(scene.file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadFileBytes(folder / "from.txt.aside"), "");
    EXPECT_EQ(ReadFileBytes(folder / (atTheRename ? "to.txt" : "from.txt")), "someone else's");
    if (!atTheRename) {
      EXPECT_EQ(ReadFileBytes(folder / "to.txt"), "old");
    }
  }
}

// The program's own temporary file keeps its private mode until the rename gives it the
// permissions its attributes asked for.
TEST(FileHandle, RenameOpenFileGivesAnOwnFileItsFinalPermissions) {
  ScratchFolder folder;
  CFolder open;
  open.Open((folder.path() + "/").c_str(), "");
  CFile file;
  const CString temporary = CreateTemporaryFile(open, file);
  CFile held;
  file.Duplicate(held);
  ASSERT_TRUE(file.SetAttributes(0100640u << 16));
  file.Close();
  EXPECT_EQ(PermissionBits(temporary.str()), 0600u);
  const std::string name = temporary.str().substr(folder.path().size() + 1);
  held.RenameOpenFile(open, name.c_str(), "final.txt");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"final.txt"});
  EXPECT_EQ(PermissionBits(folder / "final.txt"), 0640u);
}

}  // namespace
