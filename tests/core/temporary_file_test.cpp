// CreateTemporaryFile on either backend: fresh names beside the files they are meant for, an
// open file that takes what is written, the program's own files up to the table's size, and
// failures that name the path tried.
#include "platform/core/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/read_own_file.h"
#include "tests/support/scratch_folder.h"

namespace {

// How many files may be the program's own at once.
constexpr int kOwnFileSlots = 64;

void OpenFolder(CFolder& folder, const std::string& path) {
  folder.Open(CString((path + kSeparator).c_str()), CString());
}

TEST(TemporaryFile, NamesAreFreshBesideTheFolderAndTheFileTakesWhatIsWritten) {
  ScratchFolder scratch;
  CFolder folder;
  OpenFolder(folder, scratch.path());
  CFile first;
  CFile second;
  const std::string a(CreateTemporaryFile(folder, first));
  const std::string b(CreateTemporaryFile(folder, second));
  EXPECT_NE(a, b);
  for (const std::string& path : {a, b}) {
    EXPECT_EQ(path.rfind(scratch / ".tolvane-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp") << path;
    EXPECT_EQ(path.find(kSeparator, scratch.path().size() + 1), std::string::npos) << path;
  }
  first.Write("written", 7);
  first.Close();
  second.Close();
  EXPECT_EQ(ReadOwnFile(a), "written");
  EXPECT_EQ(ReadOwnFile(b), "");
  EXPECT_EQ(scratch.List().size(), 2u);
  CFile::Remove(a.c_str());
  CFile::Remove(b.c_str());
  EXPECT_TRUE(scratch.List().empty());
}

TEST(TemporaryFile, AFolderGoneSinceItWasOpenedFailsAsABadPathOfTheNameTried) {
  ScratchFolder scratch;
  const std::string gone = scratch / "gone";
  std::filesystem::create_directory(gone);
  CFolder folder;
  OpenFolder(folder, gone);
  std::error_code refused;
  std::filesystem::remove(gone, refused);
#ifdef _WIN32
  // Windows holds the open folder against removal.
  EXPECT_TRUE(refused);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"gone"});
  return;
#endif
  ASSERT_FALSE(refused) << refused.message();
  CFile file;
  const CaughtFileError error = CatchFileError([&] { CreateTemporaryFile(folder, file); });
  EXPECT_EQ(error.cause, CFileException::badPath);
  EXPECT_EQ(error.fileName.rfind(gone + kSeparator + ".tolvane-", 0), 0u) << error.fileName;
  EXPECT_TRUE(scratch.List().empty());
}

// The table of the program's own files is what lets an interruption remove them: one file
// more than it holds is refused before it is created, and a name removed frees its slot.
TEST(TemporaryFile, OneMoreThanTheOwnFilesTableHoldsIsRefusedUntilOneIsRemoved) {
  ScratchFolder scratch;
  CFolder folder;
  OpenFolder(folder, scratch.path());
  std::vector<std::unique_ptr<CFile>> files;
  std::vector<std::string> paths;
  for (int i = 0; i < kOwnFileSlots; ++i) {
    files.push_back(std::make_unique<CFile>());
    paths.emplace_back(CreateTemporaryFile(folder, *files.back()));
  }
  CFile extra;
  const CaughtFileError refused = CatchFileError([&] { CreateTemporaryFile(folder, extra); });
  EXPECT_EQ(refused.cause, CFileException::tooManyOpenFiles);
  EXPECT_EQ(refused.fileName.rfind(scratch / ".tolvane-", 0), 0u) << refused.fileName;
  EXPECT_EQ(scratch.List().size(), static_cast<size_t>(kOwnFileSlots));

  files.front()->Close();
  CFile::Remove(paths.front().c_str());
  const std::string again(CreateTemporaryFile(folder, extra));
  EXPECT_TRUE(PathExists(again));
  extra.Close();
  CFile::Remove(again.c_str());
  for (size_t i = 1; i < files.size(); ++i) {
    files[i]->Close();
    CFile::Remove(paths[i].c_str());
  }
  EXPECT_TRUE(scratch.List().empty());
}

}  // namespace
