// A hostile user who owns the folder swaps the command's temporary file for a link to someone
// else's file at each step of Zip and Unzip in turn, through the platform's fault seam: the
// other file is never changed, and the swap is reported as a failure, never as success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "platform/core/fault_injection.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

enum class SwapKind { symbolicLink, hardLink };

// The swap the hook makes: at the step-th operation on a temporary file (counting from 1),
// the file is moved aside and a link to victim takes its name.
struct Swap {
  int step = 0;
  SwapKind kind = SwapKind::symbolicLink;
  std::string victim;
  int steps = 0;  // operations on temporary files seen so far
  bool swapped = false;
  std::vector<FileOperation> seen{};
};

Swap swap;

bool IsTemporary(const char* path) {
  return path != nullptr && std::string(path).find("/.tolvane-") != std::string::npos;
}

int SwapHook(FileOperation operation, const char* path) {
  if (!IsTemporary(path)) return 0;
  swap.seen.push_back(operation);
  if (++swap.steps != swap.step) return 0;
  struct stat status {};
  // Before the file exists there is nothing to swap: a name taken by then is no swap.
  if (lstat(path, &status) != 0) return 0;
  const std::string name(path);
  if (std::rename(path, (name + ".moved").c_str()) != 0) return 0;
  const int made = swap.kind == SwapKind::symbolicLink ? symlink(swap.victim.c_str(), path)
                                                       : link(swap.victim.c_str(), path);
  swap.swapped = made == 0;
  return 0;
}

struct VictimState {
  std::string bytes;
  mode_t mode;
  time_t mtime;
  bool operator==(const VictimState&) const = default;
};

VictimState StateOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return {ReadFileBytes(path), status.st_mode, status.st_mtime};
}

struct Command {
  const char* what;
  // Prepares folder and answers the command to run in it and the name it replaces.
  std::function<std::function<void()>(const ScratchFolder&)> prepare;
  const char* destination;
};

const Command kCommands[] = {
    {"Zip",
     [](const ScratchFolder& folder) -> std::function<void()> {
       WriteFileBytes(folder / "a.txt", TextLikeBytes(5000));
       WriteFileBytes(folder / "a.zip", "old archive");
       const std::string source = folder / "a.txt";
       return [source] { ZipFiles({source.c_str()}); };
     },
     "a.zip"},
    {"Unzip",
     [](const ScratchFolder& folder) -> std::function<void()> {
       WriteFileBytes(folder / "pack.zip",
                      ArchiveOf("a.txt", TextLikeBytes(5000),
                                {.externalAttr = 0100777u << 16, .versionMadeBy = 0x0314}));
       WriteFileBytes(folder / "a.txt", "old target");
       const std::string archive = folder / "pack.zip";
       return [archive] { UnzipFirstEntry(archive.c_str()); };
     },
     "a.txt"},
};

// The operations a clean run of command makes on its temporary file.
std::vector<FileOperation> StepsOf(const Command& command) {
  ScratchFolder folder;
  const std::function<void()> run = command.prepare(folder);
  swap = Swap{};
  const FileFaultHook previous = SetFileFaultHook(&SwapHook);
  run();
  SetFileFaultHook(previous);
  return swap.seen;
}

class SwappedTemporaryTest : public testing::TestWithParam<std::tuple<int, SwapKind>> {};

TEST_P(SwappedTemporaryTest, NoOtherFileChangesAndTheSwapIsAFailure) {
  const Command& command = kCommands[std::get<0>(GetParam())];
  const std::vector<FileOperation> steps = StepsOf(command);
  ASSERT_GE(steps.size(), 4u);
  for (int step = 1; step <= static_cast<int>(steps.size()); ++step) {
    SCOPED_TRACE(std::string(command.what) + " step " + std::to_string(step));
    ScratchFolder elsewhere;
    const std::string victim = elsewhere / "secret";
    WriteFileBytes(victim, "someone else's data");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    SetModificationTime(victim, 1'000'000'000);
    const VictimState before = StateOf(victim);

    ScratchFolder folder;
    const std::function<void()> run = command.prepare(folder);
    const std::string destination = folder / command.destination;
    const std::string old = ReadFileBytes(destination);
    swap = Swap{.step = step, .kind = std::get<1>(GetParam()), .victim = victim};
    const FileFaultHook previous = SetFileFaultHook(&SwapHook);
    const CaughtFailure failure = CatchFailure(run);
    SetFileFaultHook(previous);

    EXPECT_TRUE(StateOf(victim) == before);
    if (!swap.swapped) {
      EXPECT_FALSE(failure.thrown) << failure.message;
      continue;
    }
    EXPECT_TRUE(failure.thrown);
    EXPECT_EQ(failure.fileName, destination);
    // Whatever stands at the destination now is the old file or the swapped-in link, never
    // a file that the command passed off as its result.
    struct stat status {};
    if (lstat(destination.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_nlink == 1) {
      EXPECT_EQ(ReadFileBytes(destination), old);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SwappedTemporaryTest,
    testing::Combine(testing::Values(0, 1),
                     testing::Values(SwapKind::symbolicLink, SwapKind::hardLink)),
    [](const testing::TestParamInfo<std::tuple<int, SwapKind>>& param) {
      return std::string(kCommands[std::get<0>(param.param)].what) +
             (std::get<1>(param.param) == SwapKind::symbolicLink ? "_SymbolicLink" : "_HardLink");
    });

}  // namespace
