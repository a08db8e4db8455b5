// The command line on a terminal: the question before a file is replaced, asked and answered
// on the terminal itself, and every text the terminal shows free of controls, whatever the
// names hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/posix/run_on_terminal.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr const char* kPrompt = "[y/N] ";

ProcessResult OnTerminal(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                         const TerminalSession& session,
                         const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv = {TOLVANE_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunOnTerminal(argv, folder.path(), environment, session);
}

TerminalSession Typing(std::vector<std::string> replies, std::string standardInput = "") {
  TerminalSession session;
  session.prompt = kPrompt;
  session.replies = std::move(replies);
  session.standardInput = std::move(standardInput);
  return session;
}

struct QuestionCase {
  const char* what;
  std::vector<std::string> arguments;  // in a folder holding a.txt ("new") and a.zip ("old")
  std::string reply;                   // typed on the terminal
  std::string standardInput;           // what a pipe on standard input holds
  bool replaced;
};

class ReplaceQuestionTest : public testing::TestWithParam<QuestionCase> {};

TEST_P(ReplaceQuestionTest, IsAskedOnTheTerminalAndOnlyYesReplaces) {
  const QuestionCase& c = GetParam();
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "new");
  WriteFileBytes(folder / "a.zip", "old");
  const ProcessResult result = OnTerminal(folder, c.arguments, Typing({c.reply}, c.standardInput));
  EXPECT_NE(result.err.find("a.zip already exists; replace it? [y/N] "), std::string::npos)
      << result.err;
  if (c.replaced) {
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(folder / "a.zip").rfind("PK\x03\x04", 0), 0u);
  } else {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(ReadFileBytes(folder / "a.zip"), "old");
    EXPECT_NE(result.err.find("tolvane: a.zip: already exists; not replaced.\r\n"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a.txt", "a.zip"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceQuestionTest,
    testing::Values(QuestionCase{"No", {"zip", "a.txt"}, "n\n", "", false},
                    QuestionCase{"Enter", {"zip", "a.txt"}, "\n", "", false},
                    QuestionCase{"Yes", {"zip", "a.txt"}, "y\n", "", true},
                    QuestionCase{"YesInWords", {"zip", "-q", "a.txt"}, " YES \n", "", true},
                    QuestionCase{"Other", {"zip", "a.txt"}, "yep\n", "", false},
                    // Ctrl-D: the input ends without an answer.
                    QuestionCase{"EndOfInput", {"zip", "a.txt"}, "\x04", "", false},
                    // A pipe on standard input is never read for the answer.
                    QuestionCase{"PipeSaysYes", {"zip", "a.txt"}, "n\n", "y\ny\n", false},
                    QuestionCase{"PipeSaysNo", {"zip", "a.txt"}, "y\n", "n\nn\n", true}),
    [](const testing::TestParamInfo<QuestionCase>& param) {
      return std::string(param.param.what);
    });

TEST(ReplaceQuestion, ForceAsksNothing) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "new");
  WriteFileBytes(folder / "a.zip", "old");
  const ProcessResult result = OnTerminal(folder, {"zip", "-f", "a.txt"}, Typing({"n\n"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err.find(kPrompt), std::string::npos) << result.err;
  EXPECT_EQ(ReadFileBytes(folder / "a.zip").rfind("PK\x03\x04", 0), 0u);
}

// Unzip asks for the file it would replace, named relative to the archive as given; a No for
// one archive leaves the next to be asked about.
TEST(ReplaceQuestion, UnzipAsksForEachTargetAndGoesOn) {
  ScratchFolder folder;
  ASSERT_EQ(mkdir((folder / "in").c_str(), 0755), 0);
  WriteFileBytes(folder / "in/a.zip", ArchiveOf("a.txt", "from a"));
  WriteFileBytes(folder / "in/b.zip", ArchiveOf("b.txt", "from b"));
  WriteFileBytes(folder / "in/a.txt", "edited a");
  WriteFileBytes(folder / "in/b.txt", "edited b");
  const ProcessResult result =
      OnTerminal(folder, {"unzip", "in/a.zip", "in/b.zip"}, Typing({"n\n", "y\n"}));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("in/a.txt already exists; replace it? [y/N] "), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("in/b.txt already exists; replace it? [y/N] "), std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFileBytes(folder / "in/a.txt"), "edited a");
  EXPECT_EQ(ReadFileBytes(folder / "in/b.txt"), "from b");
}

// What the terminal shows must be well-formed UTF-8 (so no raw C1 byte and no broken sequence
// reaches it) without a control but the line's end and the progress line's carriage return,
// and without a character that reorders or breaks the line. Answers the first fault, or "".
std::string FirstUnsafe(const std::string& shown) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
  for (size_t i = 0; i < shown.size();) {
    const unsigned lead = bytes[i];
    const size_t count = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (count == 0 || i + count > shown.size()) return "bad UTF-8 at " + std::to_string(i);
    char32_t value = count == 1 ? lead : lead & (0x7F >> count);
    for (size_t k = 1; k < count; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return "bad UTF-8 at " + std::to_string(i);
      value = (value << 6) | (bytes[i + k] & 0x3F);
    }
    const bool unsafe = (value < 0x20 && value != '\r' && value != '\n') ||
                        (value >= 0x7F && value <= 0x9F) || value == 0x061C || value == 0x200E ||
                        value == 0x200F || value == 0x2028 || value == 0x2029 ||
                        (value >= 0x202A && value <= 0x202E) ||
                        (value >= 0x2066 && value <= 0x2069);
    if (unsafe)
      return "U+" + std::to_string(static_cast<unsigned>(value)) + " at " + std::to_string(i);
    i += count;
  }
  return "";
}

struct HostileName {
  const char* what;
  std::string name;     // a file name, without '/' or NUL
  std::string escaped;  // how the terminal must show it
};

const HostileName kHostileNames[] = {
    {"TitleAndClear", "t\x1b]0;pwned\x07\x1b[2J", "t\\x1b]0;pwned\\x07\\x1b[2J"},
    {"RawCsi",
     "c\x9b"
     "2J",
     "c\\x9b2J"},
    {"RawOsc",
     "o\x9d"
     "0;x\x9c",
     "o\\x9d0;x\\x9c"},
    {"Utf8Csi",
     "u\xc2\x9b"
     "2J",
     "u\\xc2\\x9b2J"},
    {"Utf8Nel", "n\xc2\x85x", "n\\xc2\\x85x"},
    {"InvalidUtf8", "i\xff\xc0\xaf\xed\xa0\x80", "i\\xff\\xc0\\xaf\\xed\\xa0\\x80"},
    {"LineBreaks", "l\nfake\rwarning", "l\\x0afake\\x0dwarning"},
    {"Backspace", "b\b\b\bx", "b\\x08\\x08\\x08x"},
    {"Delete", "d\x7fx", "d\\x7fx"},
    {"RightToLeftOverride",
     "r\xe2\x80\xae"
     "fdp_exe",
     "r\\xe2\\x80\\xaefdp_exe"},
    {"Embeddings", "e\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
     "e\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
    {"Isolates", "s\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
     "s\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
    {"TerminalReset",
     "z\x1b"
     "c\x1b[?1049h",
     "z\\x1bc\\x1b[?1049h"},
    {"RawC1Ends", "e\x80\x9f", "e\\x80\\x9f"},
    {"Utf8C1Ends", "f\xc2\x80\xc2\x9f", "f\\xc2\\x80\\xc2\\x9f"},
    {"LineAndParagraphSeparators", "p\xe2\x80\xa8q\xe2\x80\xa9",
     "p\\xe2\\x80\\xa8q\\xe2\\x80\\xa9"},
    {"BidirectionalMarks", "m\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c",
     "m\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
    {"CutSequence", "k\xe2\x82", "k\\xe2\\x82"},
    {"TabAndBell", "a\tb\x07", "a\\x09b\\x07"},
    {"PrintableUtf8Stays", "r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac",
     "r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac"},
};

// Where a name reaches the terminal: a usage error, a failure, the progress line, the question.
enum class Sink { usageError, failure, progressLine, question, entryName };

struct EscapeCase {
  HostileName name;
  Sink sink;
};

class TerminalEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalEscapeTest, ShowsTheNameEscapedAndNoControlReachesTheTerminal) {
  const HostileName& hostile = GetParam().name;
  ScratchFolder folder;
  const std::string file = hostile.name + ".txt";
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  TerminalSession session = Typing({"n\n"});
  switch (GetParam().sink) {
    case Sink::usageError:
      arguments = {"zip", "--" + hostile.name};
      break;
    case Sink::failure:
      arguments = {"zip", "--", file};
      break;
    case Sink::progressLine:
      WriteFileBytes(folder / file, std::string(1 << 20, 'x'));
      environment = {"TOLVANE_PROGRESS_DELAY=0"};
      arguments = {"zip", "-j1", "--", file};
      break;
    case Sink::question:
      WriteFileBytes(folder / file, "new");
      WriteFileBytes(folder / (hostile.name + ".zip"), "old");
      arguments = {"zip", "--", file};
      break;
    case Sink::entryName:
      // An entry that leads out of the folder is refused with its stored name in the message.
      WriteFileBytes(folder / "pack.zip", ArchiveOf("../" + hostile.name, "x", {.flag = 0x800}));
      arguments = {"unzip", "pack.zip"};
      break;
  }
  const ProcessResult result = OnTerminal(folder, arguments, session, environment);
  EXPECT_EQ(FirstUnsafe(result.err), "") << result.err;
  EXPECT_NE(result.err.find(hostile.escaped), std::string::npos) << result.err;
}

std::vector<EscapeCase> EveryNameInEverySink() {
  std::vector<EscapeCase> cases;
  for (const HostileName& name : kHostileNames) {
    for (Sink sink :
         {Sink::usageError, Sink::failure, Sink::progressLine, Sink::question, Sink::entryName}) {
      cases.push_back({name, sink});
    }
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<EscapeCase>& param) {
  static const char* const kSinks[] = {"UsageError", "Failure", "ProgressLine", "Question",
                                       "EntryName"};
  return std::string(param.param.name.what) + "In" + kSinks[static_cast<int>(param.param.sink)];
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalEscapeTest, testing::ValuesIn(EveryNameInEverySink()),
                         CaseName);

}  // namespace
