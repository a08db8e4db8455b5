// A hostile user who owns the folder on the way swaps the folder that holds the archive (Unzip)
// or the source (Zip) for a symbolic link to a folder of someone else's, at each file operation
// of the command in turn, through the platform's fault seam. The command opens that folder once
// and reaches everything else from there: the other folder is never written to, and what the
// command makes lands beside the file it read, in the folder moved aside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "archive/zip_reader.h"
#include "tests/app/command_fixtures.h"
#include "tests/app/folder_swap.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Command {
  const char* what;
  // Puts what the command needs into the folder d and runs it there.
  std::function<void(const std::string& d)> prepare;
  std::function<void(const std::string& d)> run;
  const char* read;     // the file the command reads in d
  const char* written;  // the file it makes in d
  const char* data;     // what that file must hold (for Zip, the entry's data)
};

const Command kCommands[] = {
    {"Unzip",
     [](const std::string& d) {
       WriteFileBytes(d + "/x.zip", ArchiveOf("authorized_keys", "the entry's key"));
     },
     [](const std::string& d) { UnzipFirstEntry((d + "/x.zip").c_str()); }, "x.zip",
     "authorized_keys", "the entry's key"},
    {"Zip", [](const std::string& d) { WriteFileBytes(d + "/notes.txt", "the source's notes"); },
     [](const std::string& d) { ZipFiles({(d + "/notes.txt").c_str()}); }, "notes.txt", "notes.zip",
     "the source's notes"},
};

// Runs command on d with d swapped for a link to elsewhere at step (0: never); answers how the
// swap ended.
FolderSwap RunSwappingAt(const Command& command, const std::string& d, const std::string& elsewhere,
                         int step, CaughtFailure& failure) {
  return RunSwappingFolder({.folder = d, .elsewhere = elsewhere, .step = step},
                           [&] { failure = CatchFailure([&] { command.run(d); }); });
}

// What the command made at path holds: the extracted file's bytes, or the archive's entry data.
std::string MadeContent(const Command& command, const std::string& path) {
  if (command.written != std::string("notes.zip")) return ReadFileBytes(path);
  CZipReader reader(path.c_str());
  std::string data = ReadWholeEntry(reader);
  reader.Close();
  return data;
}

class SwappedCommandFolderTest : public testing::TestWithParam<int> {};

TEST_P(SwappedCommandFolderTest, NothingReachesTheOtherFolderAndTheResultLandsBesideWhatWasRead) {
  const Command& command = kCommands[GetParam()];
  int steps = 0;
  {
    ScratchFolder owned;
    ScratchFolder elsewhere;
    const std::string d = owned / "d";
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    command.prepare(d);
    CaughtFailure failure;
    steps = RunSwappingAt(command, d, elsewhere.path(), 0, failure).steps;
    ASSERT_FALSE(failure.thrown) << failure.message;
    ASSERT_EQ(MadeContent(command, d + "/" + command.written), command.data);
  }
  // The folder's open, the source's or archive's open and reads, the create, the writes and the
  // rename are all among them.
  ASSERT_GE(steps, 6);
  // The first step comes before the command's first look at the folder, whose path then names
  // the other folder for the whole command, as the user named it: the swaps that count come
  // after that look.
  for (int step = 2; step <= steps; ++step) {
    SCOPED_TRACE(std::string(command.what) + " swapped at step " + std::to_string(step));
    ScratchFolder owned;
    ScratchFolder elsewhere;
    // What the other user's folder holds: the name the command makes, and the one it reads.
    WriteFileBytes(elsewhere / command.written, "someone else's file");
    WriteFileBytes(elsewhere / command.read, "someone else's input");
    const std::vector<std::string> before = elsewhere.List();
    const std::string d = owned / "d";
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    command.prepare(d);
    CaughtFailure failure;
    ASSERT_TRUE(RunSwappingAt(command, d, elsewhere.path(), step, failure).swapped);

    EXPECT_EQ(elsewhere.List(), before);
    EXPECT_EQ(ReadFileBytes(elsewhere / command.written), "someone else's file");
    EXPECT_EQ(ReadFileBytes(elsewhere / command.read), "someone else's input");
    const std::string moved = d + ".moved";
    std::vector<std::string> expected = {command.read};
    if (!failure.thrown) expected.push_back(command.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TreeOf(moved), expected);
    if (!failure.thrown) {
      EXPECT_EQ(MadeContent(command, moved + "/" + command.written), command.data);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, SwappedCommandFolderTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(kCommands[param.param].what);
                         });

}  // namespace
