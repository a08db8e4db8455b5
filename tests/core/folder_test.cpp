// Folders opened one inside the other: a link is followed only where the caller named it, and
// files made in an open folder stay there when its path is changed afterwards.
#include "platform/core/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/file_attributes.h"
#include "platform/core/path_kind.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/scratch_folder.h"

namespace {

// folder holds real/inner/, a file plain, a link to real and a link real/jump to elsewhere.
struct Tree {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  Tree() {
    EXPECT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
    EXPECT_EQ(mkdir((folder / "real/inner").c_str(), 0755), 0);
    WriteFileBytes(folder / "plain", "x");
    EXPECT_EQ(symlink((folder / "real").c_str(), (folder / "link").c_str()), 0);
    EXPECT_EQ(symlink(elsewhere.path().c_str(), (folder / "real/jump").c_str()), 0);
  }
  std::string Base() const { return folder.path() + "/"; }
};

TEST(Folder, RefusesWhatIsNoRealFolderBelowTheBase) {
  struct Row {
    const char* below;
    int cause;
    long osError;
    const char* failing;  // the folder named in the failure, below the base
  };
  const Row rows[] = {
      {"real/jump/", CFileException::accessDenied, ELOOP, "real/jump/"},
      {"link/inner/", CFileException::accessDenied, ELOOP, "link/"},
      {"real/missing/", CFileException::badPath, ENOENT, "real/missing/"},
      {"plain/", CFileException::badPath, ENOTDIR, "plain/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.below);
    const Tree tree;
    CFolder folder;
    const CaughtFileError error =
        CatchFileError([&] { folder.Open(tree.Base().c_str(), row.below); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, row.cause);
    EXPECT_EQ(error.osError, row.osError);
    EXPECT_EQ(error.fileName, tree.Base() + row.failing);
    EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
  }
}

TEST(Folder, FollowsALinkInTheBaseAsNamed) {
  const Tree tree;
  CFolder folder;
  folder.Open((tree.Base() + "link/").c_str(), "inner/");
  EXPECT_EQ(std::string(folder.GetPath()), tree.Base() + "link/inner/");
  EXPECT_EQ(std::string(folder.GetFullPath()), tree.Base() + "link/inner/");
  CFile file;
  ASSERT_TRUE(file.OpenIn(folder, "made", CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_EQ(ReadFileBytes(tree.folder / "real/inner/made"), "");
}

// The folder's path is changed after it was opened: a link to elsewhere takes its name. Every
// operation in the open folder still acts in the folder that was opened.
TEST(Folder, FilesAreMadeRenamedAndRemovedInTheFolderOpenedWhateverItsPathBecomes) {
  const Tree tree;
  CFolder folder;
  folder.Open(tree.Base().c_str(), "real/inner/");
  ASSERT_EQ(std::rename((tree.folder / "real/inner").c_str(), (tree.folder / "moved").c_str()), 0);
  ASSERT_EQ(symlink(tree.elsewhere.path().c_str(), (tree.folder / "real/inner").c_str()), 0);

  CFile file;
  ASSERT_TRUE(file.OpenIn(folder, "a", CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(std::string(file.GetFilePath()), tree.Base() + "real/inner/a");
  file.Write("data", 4);
  file.Close();
  EXPECT_EQ(GetPathKindIn(folder, "a"), PathKind::regularFile);
  CFile::RenameIn(folder, "a", "b");
  EXPECT_EQ(ReadFileBytes(tree.folder / "moved/b"), "data");
  CFile::RemoveIn(folder, "b");
  EXPECT_EQ(GetPathKind((tree.folder / "moved/b").c_str()), PathKind::missing);
  EXPECT_TRUE(tree.elsewhere.List().empty());
}

// A folder opened below an open one is found from the parent's handle: the parent's path
// changed for a link to elsewhere after it was opened leads nowhere but into the folder opened.
TEST(Folder, OpenBelowStartsFromTheParentsHandleNotItsPath) {
  const Tree tree;
  CFolder parent;
  parent.Open(tree.Base().c_str(), "real/");
  ASSERT_EQ(std::rename((tree.folder / "real").c_str(), (tree.folder / "moved").c_str()), 0);
  ASSERT_EQ(symlink(tree.elsewhere.path().c_str(), (tree.folder / "real").c_str()), 0);
  ASSERT_EQ(mkdir((tree.elsewhere / "inner").c_str(), 0755), 0);

  for (const char* below : {"", "inner/"}) {
    SCOPED_TRACE(below);
    CFolder folder;
    folder.OpenBelow(parent, below);
    EXPECT_EQ(std::string(folder.GetPath()), tree.Base() + "real/" + below);
    EXPECT_EQ(std::string(folder.GetFullPath()), tree.Base() + "real/" + below);
    CFile file;
    ASSERT_TRUE(file.OpenIn(folder, "made", CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_EQ(ReadFileBytes(tree.folder / "moved/" + below + "made"), "");
  }
  EXPECT_EQ(tree.elsewhere.List(), std::vector<std::string>{"inner"});
  EXPECT_FALSE(PathExists(tree.elsewhere / "inner/made"));
}

TEST(Folder, OpenBelowRefusesALinkOnTheWay) {
  const Tree tree;
  CFolder parent;
  parent.Open(tree.Base().c_str(), "real/");
  CFolder folder;
  const CaughtFileError error = CatchFileError([&] { folder.OpenBelow(parent, "jump/"); });
  EXPECT_EQ(error.cause, CFileException::accessDenied);
  EXPECT_EQ(error.osError, ELOOP);
  EXPECT_EQ(error.fileName, tree.Base() + "real/jump/");
  EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
}

// Where nothing stands under the name, a folder is made with the permissions asked less the
// umask; an existing folder is opened as it is; a name that is no single name, a link (to a
// folder or dangling) and a file are refused, and nothing is held then.
TEST(Folder, CreateBelowMakesOrOpensAFolderAndRefusesEverythingElse) {
  struct Row {
    const char* name;
    uint32_t permissions;
    int cause;  // -1: made or opened
    long osError;
    bool created;
  };
  const Row rows[] = {
      {"fresh", 0777, -1, 0, true},
      {"narrow", 0750, -1, 0, true},
      {"real", 0700, -1, 0, false},
      {"link", 0777, CFileException::accessDenied, ELOOP, false},
      {"dangling", 0777, CFileException::accessDenied, ELOOP, false},
      {"plain", 0777, CFileException::badPath, ENOTDIR, false},
      {"", 0777, CFileException::badPath, EINVAL, false},
      {".", 0777, CFileException::badPath, EINVAL, false},
      {"..", 0777, CFileException::badPath, EINVAL, false},
      {"real/inner", 0777, CFileException::badPath, EINVAL, false},
  };
  const mode_t umaskBefore = umask(027);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Tree tree;
    ASSERT_EQ(symlink((tree.elsewhere / "gone").c_str(), (tree.folder / "dangling").c_str()), 0);
    CFolder parent;
    parent.Open(tree.Base().c_str(), "");
    const uint32_t before = row.created ? 0 : PermissionBits(tree.folder / "real");
    CFolder folder;
    bool created = false;
    const CaughtFileError error =
        CatchFileError([&] { created = folder.CreateBelow(parent, row.name, row.permissions); });
    EXPECT_EQ(error.cause, row.cause);
    EXPECT_EQ(error.osError, row.osError);
    EXPECT_TRUE(tree.elsewhere.List().empty());
    if (row.cause != -1) {
      EXPECT_EQ(error.fileName, tree.Base() + row.name + "/");
      EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
      continue;
    }
    EXPECT_EQ(created, row.created);
    EXPECT_EQ(std::string(folder.GetPath()), tree.Base() + row.name + "/");
    EXPECT_EQ(std::string(folder.GetFullPath()), tree.Base() + row.name + "/");
    const uint32_t expected = row.created ? (row.permissions & ~027U) : before;
    EXPECT_EQ(PermissionBits(tree.folder / row.name), expected);
    CFile file;
    ASSERT_TRUE(file.OpenIn(folder, "made", CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_TRUE(PathExists(tree.folder / row.name + "/made"));
  }
  umask(umaskBefore);
}

// Someone who may write the parent swaps the folder just made for a link to elsewhere, or
// swaps the parent's path for one: the folder is made from the parent's handle and never
// opened through the link.
TEST(Folder, CreateBelowNeverGoesThroughALinkSwappedIn) {
  static std::string swapFolder;
  static std::string swapTarget;
  const Tree tree;
  swapFolder = tree.folder / "real/made";
  swapTarget = tree.elsewhere.path();
  CFolder parent;
  parent.Open(tree.Base().c_str(), "real/");
  const FileFaultHook previous =
      SetFileFaultHook([](FileOperation operation, const char* path) -> int {
        if (operation == FileOperation::open && path != nullptr && swapFolder + "/" == path) {
          EXPECT_EQ(std::rename(swapFolder.c_str(), (swapFolder + ".moved").c_str()), 0);
          EXPECT_EQ(symlink(swapTarget.c_str(), swapFolder.c_str()), 0);
        }
        return 0;
      });
  CFolder folder;
  const CaughtFileError error = CatchFileError([&] { folder.CreateBelow(parent, "made", 0777); });
  SetFileFaultHook(previous);
  EXPECT_EQ(error.cause, CFileException::accessDenied);
  EXPECT_EQ(error.osError, ELOOP);
  EXPECT_EQ(error.fileName, tree.Base() + "real/made/");
  EXPECT_EQ(folder.m_hFolder, CFolder::hFolderNull);
  EXPECT_EQ(GetPathKind((tree.folder / "real/made.moved").c_str()), PathKind::directory);

  ASSERT_EQ(std::rename((tree.folder / "real").c_str(), (tree.folder / "moved").c_str()), 0);
  ASSERT_EQ(symlink(tree.elsewhere.path().c_str(), (tree.folder / "real").c_str()), 0);
  EXPECT_TRUE(folder.CreateBelow(parent, "second", 0755));
  EXPECT_EQ(GetPathKind((tree.folder / "moved/second").c_str()), PathKind::directory);
  EXPECT_TRUE(tree.elsewhere.List().empty());
}

// A folder's time and permissions come last, once its files are in: a folder whose stored mode
// takes write permission away is still filled, and the umask and the special bits narrow it.
TEST(Folder, SetTimeAndAttributesGivesTheTimeAndNarrowedMode) {
  struct Row {
    uint32_t attributes;
    uint32_t expected;  // under umask 022
  };
  const Row rows[] = {
      {(040777U << 16) | kFileAttributeDirectory, 0755},
      {(047555U << 16) | kFileAttributeDirectory, 0555},
      {(040700U << 16) | kFileAttributeDirectory, 0700},
      {kFileAttributeDirectory | kFileAttributeReadOnly, 0555},
  };
  const mode_t umaskBefore = umask(022);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    const Tree tree;
    CFolder parent;
    parent.Open(tree.Base().c_str(), "");
    CFolder folder;
    ASSERT_TRUE(folder.CreateBelow(parent, "made", 0777));
    CFile file;
    ASSERT_TRUE(file.OpenIn(folder, "inside", CFile::modeCreate | CFile::modeWrite));
    file.Close();
    constexpr time_t kStored = 1262304000;  // 2010-01-01 00:00:00 UTC
    folder.SetTimeAndAttributes(kStored, row.attributes);
    EXPECT_EQ(ModificationTime(tree.folder / "made"), kStored);
    EXPECT_EQ(PermissionBits(tree.folder / "made"), row.expected);
    EXPECT_EQ(chmod((tree.folder / "made").c_str(), 0755), 0);
  }
  umask(umaskBefore);
}

}  // namespace
