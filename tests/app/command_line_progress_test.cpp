// The progress line of `tolvane zip` and `tolvane unzip`: shown on a terminal, erased at the
// end, and never where standard error is not a terminal or with -q. TOLVANE_PROGRESS_DELAY=0
// shows it at once, so that a small file shows it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/posix/run_on_terminal.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::string> kShowAtOnce = {"TOLVANE_PROGRESS_DELAY=0"};

// Lines of progress for name, each drawn from the line's start over the one before
// ("\rNAME  42%..."), and then the erasing blanks between two carriage returns. The name is
// what follows the file's place ("2/3 ") where a command has several.
bool IsProgressThenErase(const std::string& shown, const std::string& name) {
  const size_t erase = shown.rfind('\r', shown.size() < 2 ? 0 : shown.size() - 2);
  if (shown.size() < 3 || shown.back() != '\r' || erase == std::string::npos) return false;
  const std::string blanks = shown.substr(erase + 1, shown.size() - erase - 2);
  if (blanks.empty() || blanks.find_first_not_of(' ') != std::string::npos) return false;
  const std::string lines = shown.substr(0, erase);
  if (lines.empty() || lines[0] != '\r') return false;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = std::min(lines.find('\r', start + 1), lines.size());
    const std::string line = lines.substr(start + 1, end - start - 1);
    const size_t percent = line.find('%');
    if (line.rfind(name + "  ", 0) != 0 || percent == std::string::npos) return false;
    const std::string number = line.substr(name.size() + 2, percent - name.size() - 2);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    start = end;
  }
  return true;
}

class CommandLineProgressTest : public testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(m_folder / "big.txt", RandomBytes(3 << 20)); }

  ProcessResult OnTerminal(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = kShowAtOnce) {
    std::vector<std::string> argv = {TOLVANE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunOnTerminal(argv, m_folder.path(), environment);
  }

  ScratchFolder m_folder;
};

TEST_F(CommandLineProgressTest, ZipOnATerminalShowsTheLineAndErasesIt) {
  const ProcessResult result = OnTerminal({"zip", "big.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "Add to zip finished.\n");
  EXPECT_TRUE(IsProgressThenErase(result.err, "big.txt")) << result.err;
}

TEST_F(CommandLineProgressTest, UnzipOnATerminalShowsTheLineAndErasesIt) {
  ASSERT_EQ(RunProcess({TOLVANE_BINARY, "zip", "-q", m_folder / "big.txt"}).exitStatus, 0);
  const ProcessResult result = OnTerminal({"unzip", "-f", "big.zip"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(IsProgressThenErase(result.err, "big.zip")) << result.err;
  EXPECT_EQ(ReadFileBytes(m_folder / "big.txt"), RandomBytes(3 << 20));
}

TEST_F(CommandLineProgressTest, AFailureIsPrintedOnACleanLine) {
  const ProcessResult result = OnTerminal({"zip", "big.txt", "missing.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  // The terminal turns the message's newline into a carriage return and a newline.
  const std::string message = "tolvane: missing.txt: no such file.\r\n";
  ASSERT_GT(result.err.size(), message.size());
  EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message);
  EXPECT_TRUE(
      IsProgressThenErase(result.err.substr(0, result.err.size() - message.size()), "1/2 big.txt"))
      << result.err;
}

// With several files the line says which one it is at: "2/3 b.txt  41%".
TEST_F(CommandLineProgressTest, SeveralFilesShowTheirPlace) {
  WriteFileBytes(m_folder / "small.txt", "small");
  const ProcessResult result = OnTerminal({"zip", "-j1", "small.txt", "big.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.err.find("\r1/2 small.txt  "), std::string::npos) << result.err;
  const size_t second = result.err.find("\r2/2 big.txt  ");
  ASSERT_NE(second, std::string::npos) << result.err;
  // The first file's line was erased before the second's was drawn.
  const std::string before = result.err.substr(0, second);
  EXPECT_TRUE(before.size() > 2 && before.back() == '\r' && before[before.size() - 2] == ' ')
      << before;
  EXPECT_TRUE(IsProgressThenErase(result.err.substr(second), "2/2 big.txt")) << result.err;
}

// The first line comes at once with TOLVANE_PROGRESS_DELAY=0, before the rate is known: it
// shows no rate and no time left, which would be a guess from a few blocks.
TEST_F(CommandLineProgressTest, NoTimeLeftBeforeTheRateIsKnown) {
  const ProcessResult result = OnTerminal({"zip", "-j1", "big.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  const size_t first = result.err.find("\rbig.txt  ");
  ASSERT_NE(first, std::string::npos) << result.err;
  const std::string line =
      result.err.substr(first + 1, result.err.find('\r', first + 1) - first - 1);
  EXPECT_EQ(line.find("left"), std::string::npos) << line;
  EXPECT_EQ(line.find("MiB/s"), std::string::npos) << line;
}

TEST_F(CommandLineProgressTest, QuietOnATerminalShowsNothing) {
  const ProcessResult result = OnTerminal({"zip", "-q", "big.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineProgressTest, IntoAPipeNothingExtraIsPrinted) {
  const ProcessResult result =
      RunProcess({TOLVANE_BINARY, "zip", "big.txt"}, m_folder.path(), kShowAtOnce);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "Add to zip finished.\n");
  EXPECT_EQ(result.err, "");
}

// A quick file shows no line with the usual delay of a second.
TEST_F(CommandLineProgressTest, AQuickFileShowsNoLine) {
  WriteFileBytes(m_folder / "small.txt", "small");
  const ProcessResult result = OnTerminal({"zip", "small.txt"}, {});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
}

}  // namespace
