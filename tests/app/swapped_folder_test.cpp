// A hostile user who may write the extraction folder swaps the folder named in the stored name
// for a symbolic link to another folder, at each file operation of Unzip in turn, through the
// platform's fault seam: from the look at the folders on the way to the final rename, nothing
// is ever written through the link, and what the command makes stays in the folder it looked at.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands/unzip_command.h"
#include "tests/app/command_fixtures.h"
#include "tests/app/folder_swap.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// Prepares folder: pack.zip, whose entry sub/a.txt is to be extracted into the folder sub.
void Prepare(const ScratchFolder& folder, bool targetExists) {
  WriteFileBytes(folder / "pack.zip", ArchiveOf("sub/a.txt", "extracted data"));
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  if (targetExists) WriteFileBytes(folder / "sub/a.txt", "old target");
}

// Runs Unzip on folder's pack.zip with sub swapped for a link to elsewhere at step (0: never);
// answers how the swap ended.
FolderSwap UnzipSwappingAt(const ScratchFolder& folder, const std::string& elsewhere, int step,
                           CaughtFailure& failure) {
  const std::string archive = folder / "pack.zip";
  const std::string sub = folder / "sub";
  return RunSwappingFolder(
      {.folder = sub, .elsewhere = elsewhere, .within = sub, .step = step},
      [&] { failure = CatchFailure([&] { UnzipFirstEntry(archive.c_str()); }); });
}

class SwappedFolderTest : public testing::TestWithParam<bool> {};

TEST_P(SwappedFolderTest, NothingIsWrittenThroughTheLink) {
  const bool targetExists = GetParam();
  int steps = 0;
  {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    Prepare(folder, targetExists);
    CaughtFailure failure;
    steps = UnzipSwappingAt(folder, elsewhere.path(), 0, failure).steps;
    ASSERT_FALSE(failure.thrown) << failure.message;
    ASSERT_EQ(ReadFileBytes(folder / "sub/a.txt"), "extracted data");
  }
  // The look at sub, the create, the writes and the rename are all among them.
  ASSERT_GE(steps, 4);
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("swapped at step " + std::to_string(step));
    ScratchFolder folder;
    ScratchFolder elsewhere;
    WriteFileBytes(elsewhere / "a.txt", "someone else's file");
    Prepare(folder, targetExists);
    CaughtFailure failure;
    ASSERT_TRUE(UnzipSwappingAt(folder, elsewhere.path(), step, failure).swapped);

    EXPECT_EQ(elsewhere.List(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFileBytes(elsewhere / "a.txt"), "someone else's file");
    // The folder the command looked at, moved aside, holds the old target or the new one,
    // and never a temporary file.
    const std::string moved = folder / "sub.moved";
    const std::vector<std::string> names = NamesIn(moved);
    if (targetExists || !failure.thrown) {
      EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
    } else {
      EXPECT_TRUE(names.empty());
    }
    if (!failure.thrown) {
      EXPECT_EQ(ReadFileBytes(moved + "/a.txt"), "extracted data");
    } else if (targetExists) {
      EXPECT_EQ(ReadFileBytes(moved + "/a.txt"), "old target");
    }
    // Refused by the look at the folders (the archive is named), or failed on the way (the
    // target is).
    if (failure.thrown) {
      EXPECT_TRUE(failure.fileName == folder / "pack.zip" ||
                  failure.fileName == folder / "sub/a.txt")
          << failure.fileName;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, SwappedFolderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "OverAnExistingFile" : "NewFile");
                         });

}  // namespace
