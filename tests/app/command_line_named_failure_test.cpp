// The command line names a failing file as the user named it, whichever file operation fails:
// the commands run in the test's process, so that the platform's fault seam can fail each of
// their operations in turn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line/command_line.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

// The folder the commands run in for as long as the object lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) {
    char* previous = getcwd(nullptr, 0);
    if (previous == nullptr || chdir(path.c_str()) != 0) std::abort();
    m_previous = previous;
    std::free(previous);
  }
  ~CurrentFolder() {
    if (chdir(m_previous.c_str()) != 0) std::abort();
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::string m_previous;
};

// The text a C stream took, read back once the command is done.
class CapturedStream {
 public:
  CapturedStream() : m_file(std::tmpfile()) {
    if (m_file == nullptr) std::abort();
  }
  ~CapturedStream() { std::fclose(m_file); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* get() const { return m_file; }
  std::string Text() const {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string text;
    for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file)) {
      text.push_back(static_cast<char>(c));
    }
    return text;
  }

 private:
  std::FILE* m_file;
};

struct CommandLineOutcome {
  int exitStatus;
  std::string err;
};

CommandLineOutcome RunInProcess(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  static char program[] = "tolvane";
  argv.push_back(program);
  for (std::string& word : arguments) argv.push_back(word.data());
  CapturedStream out;
  CapturedStream err;
  const int status =
      RunCommandLine(static_cast<int>(argv.size()), argv.data(), out.get(), err.get(), nullptr);
  return {status, err.Text()};
}

// One command run on names relative to the current folder, and the names its messages may
// start with.
struct NamedCall {
  const char* what;
  std::vector<std::string> arguments;
  std::vector<std::string> named;  // each message is "tolvane: " + one of these + ": ..."
};

class CommandLineNamedFailureTest : public testing::TestWithParam<NamedCall> {};

// Fails the first, second, ... file operation of the call until one run gets through; each
// failure's every line names a file as the call named it (the extracted file as
// "sub/report.txt" when the archive is "sub/pack.zip"), never by a full path.
TEST_P(CommandLineNamedFailureTest, EveryFailingOperationNamesTheFileAsGiven) {
  ScratchFolder folder;
  const CurrentFolder current(folder.path());
  bool completed = false;
  int failures = 0;
  for (int failingCall = 1; !completed && failingCall < 400; ++failingCall) {
    std::filesystem::remove_all("sub");
    ASSERT_EQ(mkdir("sub", 0755), 0);
    WriteFileBytes("sub/report.txt", TextLikeBytes(70000));
    WriteFileBytes("sub/pack.zip", ArchiveOfEntries({{"report.txt", TextLikeBytes(70000, 2)},
                                                     {"notes.txt", "notes"}}));
    if (GetParam().arguments[0] != "zip") std::remove("sub/report.txt");
    CommandLineOutcome outcome;
    {
      NthFileFault fault(failingCall, EIO);
      outcome = RunInProcess(GetParam().arguments);
      completed = !fault.Fired();
    }
    if (completed) {
      EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
      break;
    }
    ++failures;
    size_t start = 0;
    while (start < outcome.err.size()) {
      const size_t end = outcome.err.find('\n', start);
      const std::string line = outcome.err.substr(start, end - start);
      start = end == std::string::npos ? outcome.err.size() : end + 1;
      bool asGiven = false;
      for (const std::string& name : GetParam().named) {
        asGiven = asGiven || line.rfind("tolvane: " + name + ": ", 0) == 0;
      }
      EXPECT_TRUE(asGiven) << "operation " << failingCall << ": " << line;
      EXPECT_EQ(line.find(folder.path()), std::string::npos)
          << "operation " << failingCall << ": " << line;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineNamedFailureTest,
    testing::Values(
        NamedCall{"Zip", {"zip", "-q", "sub/report.txt"}, {"sub/report.txt", "sub/report.zip"}},
        NamedCall{"ZipOnThreads",
                  {"zip", "-q", "-j", "4", "sub/report.txt"},
                  {"sub/report.txt", "sub/report.zip"}},
        NamedCall{"Unzip", {"unzip", "sub/pack.zip"}, {"sub/pack.zip", "sub/report.txt"}},
        NamedCall{
            "UnzipAll",
            {"unzip", "--all", "-q", "sub/pack.zip"},
            {"sub/pack.zip", "sub/pack", "sub/pack/", "sub/pack/report.txt", "sub/pack/notes.txt"}},
        NamedCall{"List", {"list", "sub/pack.zip"}, {"sub/pack.zip"}},
        NamedCall{"Test", {"test", "-q", "sub/pack.zip"}, {"sub/pack.zip"}}),
    [](const testing::TestParamInfo<NamedCall>& param) { return std::string(param.param.what); });

}  // namespace
