// A real tolvane process is interrupted by SIGINT, SIGTERM, SIGHUP or SIGPIPE while it zips or
// unzips some 300 MB: it ends by that signal, and its folder is as it was before, the old
// archive or target unchanged and no temporary file left. SIGKILL, which no program can catch,
// leaves nothing either where the folder takes files without a name, as the temporary file
// then is until its rename. The data is zeros, which deflate and
// inflate fast, so that each run lasts well under a second until the signal comes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive/zip_writer.h"
#include "tests/support/posix/unnamed_files.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr off_t kLargeSize = 300 * 1024 * 1024;

std::string TemporaryIn(const ScratchFolder& folder) {
  for (const std::string& name : folder.List()) {
    if (name.rfind(".tolvane-", 0) == 0) return folder / name;
  }
  return "";
}

// The size of the file the child writes in folder without a name there: one it holds open whose
// link in /proc names no file of the folder ("folder/#inode (deleted)"); -1 when it holds none.
off_t UnnamedFileSize(pid_t child, const ScratchFolder& folder) {
  const std::string descriptors = "/proc/" + std::to_string(child) + "/fd";
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, failed)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
    if (failed || target.rfind(folder.path() + "/", 0) != 0 ||
        target.find(" (deleted)") == std::string::npos) {
      continue;
    }
    struct stat status {};
    if (stat(entry.path().c_str(), &status) == 0) return status.st_size;
  }
  return -1;
}

// Starts tolvane with arguments in folder; answers its process id.
pid_t StartTolvane(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<std::string> argv = {TOLVANE_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  return child;
}

// Waits until the command's temporary file, named in folder or not, holds more than minimumSize
// bytes (-1: until it exists); FALSE when the child ended first or ten seconds went by.
bool WaitForTemporary(pid_t child, const ScratchFolder& folder, off_t minimumSize) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string temporary = TemporaryIn(folder);
    struct stat status {};
    if (!temporary.empty() && stat(temporary.c_str(), &status) == 0 &&
        status.st_size > minimumSize) {
      return true;
    }
    const off_t unnamed = UnnamedFileSize(child, folder);
    if (unnamed >= 0 && unnamed > minimumSize) return true;
    if (waitpid(child, nullptr, WNOHANG) == child) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Writes an archive at path whose one entry, large.bin, holds the large file's zeros,
// deflated at level 1, which takes a fraction of the time level 9 takes.
void WriteLargeArchive(const std::string& path) {
  const std::vector<char> zeros(1024 * 1024);
  CZipWriter writer(path.c_str(), false);
  const ZipNewEntryInfo info;
  writer.OpenEntry("large.bin", &info, 1, CString(), nullptr, 0, nullptr, 0, 8);
  for (off_t written = 0; written < kLargeSize; written += static_cast<off_t>(zeros.size())) {
    writer.WriteEntryData(zeros.data(), static_cast<unsigned>(zeros.size()));
  }
  writer.Close(CString());
}

struct FolderState {
  std::vector<std::string> names;
  std::string old;  // the file the command would replace
};

struct Case {
  const char* what;
  bool zip;
  int signalNumber;
};

class InterruptedCommandTest : public testing::TestWithParam<Case> {};

TEST_P(InterruptedCommandTest, EndsByTheSignalAndLeavesTheFolderAsItWas) {
  ScratchFolder folder;
  if (GetParam().signalNumber == SIGKILL && !FolderTakesUnnamedFiles(folder.path())) {
    GTEST_SKIP() << folder.path() << " takes no files without a name";
  }
  const std::string large = folder / "large.bin";
  // A file of zeros without blocks on the disk: reading it costs no disk time.
  WriteFileBytes(large, "");
  ASSERT_EQ(truncate(large.c_str(), kLargeSize), 0);
  // -f: the file replaced must stay as it was when the command is interrupted.
  std::vector<std::string> arguments = {"zip", "-f", "large.bin"};
  std::string replaced = folder / "large.zip";
  // Zip is caught as soon as its temporary file exists: the archive of zeros grows slowly.
  off_t progress = -1;
  if (!GetParam().zip) {
    WriteLargeArchive(folder / "large.zip");
    arguments = {"unzip", "-f", "large.zip"};
    replaced = large;
    // Unzip is caught writing, some way into the entry.
    progress = 1024 * 1024;
  }
  WriteFileBytes(replaced, "old content");
  const FolderState before{folder.List(), ReadFileBytes(replaced)};

  const pid_t child = StartTolvane(arguments, folder.path());
  ASSERT_TRUE(WaitForTemporary(child, folder, progress)) << "the command ended too soon";
  ASSERT_EQ(kill(child, GetParam().signalNumber), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam().signalNumber);
  EXPECT_EQ(folder.List(), before.names);
  EXPECT_EQ(ReadFileBytes(replaced), before.old);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedCommandTest,
    testing::Values(Case{"ZipSigint", true, SIGINT}, Case{"ZipSigterm", true, SIGTERM},
                    Case{"ZipSighup", true, SIGHUP}, Case{"ZipSigpipe", true, SIGPIPE},
                    Case{"UnzipSigint", false, SIGINT}, Case{"UnzipSigterm", false, SIGTERM},
                    Case{"UnzipSighup", false, SIGHUP}, Case{"UnzipSigpipe", false, SIGPIPE},
                    Case{"ZipSigkill", true, SIGKILL}, Case{"UnzipSigkill", false, SIGKILL}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

}  // namespace
