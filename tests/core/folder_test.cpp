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

#include "platform/core/file.h"
#include "platform/core/path_kind.h"
#include "tests/support/caught_file_error.h"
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

}  // namespace
