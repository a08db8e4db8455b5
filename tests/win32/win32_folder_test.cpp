// The Win32 backend's folders made inside a held folder: made by the parent's handle or opened
// where they stand, held as every folder is, never through a link or a name Windows misreads;
// their times and attributes given last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/file_attributes.h"
#include "platform/core/folder.h"
#include "platform/core/path_kind.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32/host_shell.h"

namespace {

bool MakesFolder(const std::string& path) {
  return CreateDirectoryW(WideFromUtf8(path.c_str()).c_str(), nullptr) != FALSE;
}

bool MovesFolder(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from.c_str()).c_str(), WideFromUtf8(to.c_str()).c_str(), 0) !=
         FALSE;
}

// A file made inside folder lands in the folder at expected.
void ExpectFilesGoTo(const CFolder& folder, const std::string& expected) {
  CFile file;
  ASSERT_TRUE(file.OpenIn(folder, "made.txt", CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_TRUE(PathExists(expected + "\\made.txt"));
}

struct CreateRow {
  const char* name;
  int cause;  // -1: made or opened
  long osError;
  bool created;
};

// Where nothing stands under the name a folder is made; a folder that stands there, under any
// letter case, is opened; a file, a name that is no single name, and every name Windows would
// misread (a device, a stream, a dot or space at the end) are refused, and then nothing is made
// and nothing held.
class Win32CreateBelowTest : public testing::TestWithParam<CreateRow> {};

TEST_P(Win32CreateBelowTest, MakesOrOpensAFolderAndRefusesEverythingElse) {
  const CreateRow& row = GetParam();
  ScratchFolder scratch;
  ASSERT_TRUE(MakesFolder(scratch / "real"));
  WriteFileBytes(scratch / "plain", "a file");
  const std::string base = scratch.path() + "\\";
  CFolder parent;
  parent.Open(base.c_str(), "");
  const std::vector<std::string> before = scratch.List();
  CFolder folder;
  bool created = false;
  const CaughtFileError error =
      CatchFileError([&] { created = folder.CreateBelow(parent, row.name, 0777); });
  EXPECT_EQ(error.cause, row.cause);
  EXPECT_EQ(error.osError, row.osError);
  if (row.cause != -1) {
    EXPECT_EQ(error.fileName, base + row.name + "/");
    EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
    EXPECT_EQ(scratch.List(), before);
    return;
  }
  EXPECT_EQ(created, row.created);
  EXPECT_EQ(std::string(folder.GetPath()), base + row.name + "/");
  EXPECT_EQ(std::string(folder.GetFullPath()), base + row.name + "/");
  ExpectFilesGoTo(folder, scratch / (row.created ? row.name : "real"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Win32CreateBelowTest,
    testing::Values(CreateRow{"fresh", -1, 0, true}, CreateRow{"r\xc3\xa9sum\xc3\xa9", -1, 0, true},
                    CreateRow{"real", -1, 0, false}, CreateRow{"REAL", -1, 0, false},
                    CreateRow{"plain", CFileException::badPath, ERROR_DIRECTORY, false},
                    CreateRow{"", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{".", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"..", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"real\\inner", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"real/inner", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"CON", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"nul", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"aux.txt", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"COM1", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"a:b", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"dot.", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"space ", CFileException::badPath, ERROR_INVALID_NAME, false},
                    CreateRow{"star*", CFileException::badPath, ERROR_INVALID_NAME, false}));

// A link the host made under the name, to a folder or to nothing, is refused as the link it is.
TEST(Win32Folder, CreateBelowRefusesAHostLink) {
  if (!HasUnixHost()) GTEST_SKIP() << "no Unix host to make the links";
  ScratchFolder scratch;
  ScratchFolder elsewhere;
  const HostRemoval links(scratch.path());
  ASSERT_EQ(RunHostShell("ln -s " + Quoted(HostPathOf(elsewhere.path())) + " " +
                         Quoted(HostPathOf(scratch / "link"))),
            0);
  ASSERT_EQ(RunHostShell("ln -s gone " + Quoted(HostPathOf(scratch / "dangling"))), 0);
  const std::string base = scratch.path() + "\\";
  CFolder parent;
  parent.Open(base.c_str(), "");
  for (const char* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    CFolder folder;
    const CaughtFileError error = CatchFileError([&] { folder.CreateBelow(parent, name, 0777); });
    EXPECT_EQ(error.cause, CFileException::accessDenied);
    EXPECT_EQ(error.fileName, base + name + "/");
    EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
  }
  EXPECT_TRUE(elsewhere.List().empty());
}

// The folder made is held as every folder is: no other program renames or removes it until
// the CFolder closes.
TEST(Win32Folder, CreateBelowHoldsTheFolderAgainstRenameAndRemoval) {
  ScratchFolder scratch;
  const std::string base = scratch.path() + "\\";
  CFolder parent;
  parent.Open(base.c_str(), "");
  {
    CFolder folder;
    ASSERT_TRUE(folder.CreateBelow(parent, "made", 0777));
    EXPECT_FALSE(MovesFolder(scratch / "made", scratch / "moved"));
    EXPECT_FALSE(RemoveDirectoryW(WideFromUtf8((scratch / "made").c_str()).c_str()));
  }
  EXPECT_TRUE(MovesFolder(scratch / "made", scratch / "moved"));
}

// The host, which Windows share modes do not hold back, renames the folder just made and puts
// a link to elsewhere in its place: a file made in the folder goes into the folder made,
// wherever it is now, or nowhere (Wine keeps a name, not the file, behind a handle), never
// where the link leads; a folder that was there already and is swapped for a link before its
// open is refused.
TEST(Win32Folder, CreateBelowNeverGoesThroughAHostLinkSwappedIn) {
  if (!HasUnixHost()) GTEST_SKIP() << "no Unix host to swap the folder";
  static std::string swapped;
  static std::string target;
  ScratchFolder scratch;
  ScratchFolder elsewhere;
  const HostRemoval links(scratch.path());
  ASSERT_TRUE(MakesFolder(scratch / "there"));
  const std::string base = scratch.path() + "\\";
  target = HostPathOf(elsewhere.path());
  CFolder parent;
  parent.Open(base.c_str(), "");
  const FileFaultHook previous =
      SetFileFaultHook([](FileOperation operation, const char* path) -> int {
        if (operation == FileOperation::open && path != nullptr && swapped == path) {
          const std::string host = HostPathOf(swapped.substr(0, swapped.size() - 1));
          EXPECT_EQ(RunHostShell("mv " + Quoted(host) + " " + Quoted(host + ".moved") +
                                 " && ln -s " + Quoted(target) + " " + Quoted(host)),
                    0);
        }
        return 0;
      });
  swapped = base + "there/";
  CFolder there;
  const CaughtFileError error = CatchFileError([&] { there.CreateBelow(parent, "there", 0777); });
  swapped = base + "made/";
  CFolder made;
  const bool created = made.CreateBelow(parent, "made", 0777);
  SetFileFaultHook(previous);
  EXPECT_TRUE(created);
  CFile file;
  if (file.OpenIn(made, "made.txt", CFile::modeCreate | CFile::modeWrite)) {
    file.Close();
    EXPECT_TRUE(PathExists(scratch / "made.moved\\made.txt"));
  }
  EXPECT_EQ(error.cause, CFileException::accessDenied);
  EXPECT_EQ(there.m_hFolder, CFolder::hFolderNull);
  EXPECT_TRUE(elsewhere.List().empty());
}

// A folder's time and attributes come last, once its files are in: the stored time, and the
// bits Windows holds a folder to (hidden, system), never read-only, which a folder on Windows
// does not keep to (Wine drops it) and whatever stored mode asks for it.
TEST(Win32Folder, SetTimeAndAttributesGivesTheTimeAndTheBitsAFolderKeeps) {
  struct Row {
    uint32_t attributes;
    DWORD expected;  // of read-only, hidden and system
  };
  const Row rows[] = {
      {(040755U << 16) | kFileAttributeDirectory, 0},
      {(040555U << 16) | kFileAttributeDirectory, 0},
      {kFileAttributeDirectory, 0},
      {kFileAttributeDirectory | kFileAttributeReadOnly, 0},
      {kFileAttributeDirectory | kFileAttributeHidden, FILE_ATTRIBUTE_HIDDEN},
      {kFileAttributeDirectory | kFileAttributeHidden | kFileAttributeSystem |
           kFileAttributeReadOnly,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    ScratchFolder scratch;
    const std::string base = scratch.path() + "\\";
    CFolder parent;
    parent.Open(base.c_str(), "");
    CFolder folder;
    ASSERT_TRUE(folder.CreateBelow(parent, "made", 0777));
    ExpectFilesGoTo(folder, scratch / "made");
    constexpr time_t kStored = 1262304000;  // 2010-01-01 00:00:00 UTC
    folder.SetTimeAndAttributes(kStored, row.attributes);
    EXPECT_EQ(ModificationTime(scratch / "made"), kStored);
    const DWORD word = GetFileAttributesW(WideFromUtf8((scratch / "made").c_str()).c_str());
    EXPECT_EQ(word & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              row.expected);
    EXPECT_NE(word & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(PathExists(scratch / "made\\made.txt"));
    SetFileAttributesW(WideFromUtf8((scratch / "made").c_str()).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
