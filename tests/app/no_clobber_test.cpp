// Nothing replaced unasked: with a question, the commands replace an existing archive or file
// only when it allows, and never one that appears after it was (not) asked, however late.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/existing_file_exception.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/file_planted_at_rename.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

// Answers as told and remembers what it was asked about.
class CScriptedQuestion : public CReplaceQuestion {
 public:
  explicit CScriptedQuestion(bool answer) : m_answer(answer) {}
  bool MayReplace(const CString& path) override {
    m_asked.push_back(path.str());
    return m_answer;
  }
  std::vector<std::string> m_asked;

 private:
  bool m_answer;
};

// Runs a command the way the command line does: unzip when an archive is named, else zip.
struct Command {
  const char* what;
  bool zip;
};

class NoClobberTest : public testing::TestWithParam<Command> {
 protected:
  // Sets up the source (a.txt for zip, a.zip for unzip) and answers the name the command makes.
  std::string Prepare() {
    if (GetParam().zip) {
      WriteFileBytes(m_folder / "a.txt", "new");
      return m_folder / "a.zip";
    }
    WriteFileBytes(m_folder / "a.zip", ArchiveOf("a.txt", "new"));
    return m_folder / "a.txt";
  }

  CaughtFailure RunWith(CReplaceQuestion* question) {
    return CatchFailure([&] {
      if (GetParam().zip) {
        CZipCall(nullptr, 1, question).Zip(CString(m_folder / "a.txt"));
      } else {
        UnzipFirstEntry(CString(m_folder / "a.zip"), nullptr, question);
      }
    });
  }

  ScratchFolder m_folder;
};

TEST_P(NoClobberTest, AnExistingFileIsKeptWhenTheQuestionSaysNo) {
  const std::string made = Prepare();
  WriteFileBytes(made, "old");
  const std::vector<std::string> before = m_folder.List();
  CScriptedQuestion question(false);
  const CaughtFailure failure = RunWith(&question);
  EXPECT_EQ(failure.className, "CExistingFileException");
  EXPECT_EQ(failure.fileName, made);
  EXPECT_EQ(failure.message, made + ": already exists; not replaced.");
  EXPECT_EQ(question.m_asked, std::vector<std::string>{made});
  EXPECT_EQ(ReadFileBytes(made), "old");
  EXPECT_EQ(m_folder.List(), before);
}

TEST_P(NoClobberTest, AnExistingFileIsReplacedWhenTheQuestionSaysYes) {
  const std::string made = Prepare();
  WriteFileBytes(made, "old");
  CScriptedQuestion question(true);
  EXPECT_FALSE(RunWith(&question).thrown);
  EXPECT_EQ(question.m_asked, std::vector<std::string>{made});
  EXPECT_NE(ReadFileBytes(made), "old");
}

TEST_P(NoClobberTest, NothingIsAskedWhereNothingStands) {
  const std::string made = Prepare();
  CScriptedQuestion question(false);
  EXPECT_FALSE(RunWith(&question).thrown);
  EXPECT_TRUE(question.m_asked.empty());
  EXPECT_TRUE(PathExists(made));
}

TEST_P(NoClobberTest, AFileThatAppearsBeforeTheRenameIsNeverReplaced) {
  const std::string made = Prepare();
  const std::vector<std::string> before = m_folder.List();
  CScriptedQuestion question(true);
  CaughtFailure failure;
  {
    const FilePlantedAtRename racer(made, "planted");
    failure = RunWith(&question);
  }
  // No one was asked about the file that was not there, so a yes cannot have been given.
  EXPECT_TRUE(question.m_asked.empty());
  EXPECT_EQ(failure.className, "CExistingFileException");
  EXPECT_EQ(failure.fileName, made);
  EXPECT_EQ(ReadFileBytes(made), "planted");
  std::vector<std::string> expected = before;
  expected.push_back(made.substr(made.rfind('/') + 1));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(m_folder.List(), expected);
}

// Without a question, as in the dialog, whatever stands there is replaced, also at the last
// moment.
TEST_P(NoClobberTest, WithoutAQuestionEverythingIsReplaced) {
  const std::string made = Prepare();
  CaughtFailure failure;
  {
    const FilePlantedAtRename racer(made, "planted");
    failure = RunWith(nullptr);
  }
  EXPECT_FALSE(failure.thrown) << failure.message;
  EXPECT_NE(ReadFileBytes(made), "planted");
}

INSTANTIATE_TEST_SUITE_P(Commands, NoClobberTest,
                         testing::Values(Command{"Zip", true}, Command{"Unzip", false}),
                         [](const testing::TestParamInfo<Command>& param) {
                           return std::string(param.param.what);
                         });

// The numbered names of one call never replace a file either: "a (2).zip" is taken only where
// nothing stands, and only the archive that existed before the call is asked about.
TEST(NoClobberZipCall, NumberedNamesSkipTakenOnesAndOnlyTheOldArchiveIsAskedAbout) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "t");
  WriteFileBytes(folder / "a.doc", "d");
  WriteFileBytes(folder / "a.zip", "old");
  WriteFileBytes(folder / "a (2).zip", "old 2");
  CScriptedQuestion question(true);
  CZipCall call(nullptr, 1, &question);
  EXPECT_FALSE(CatchFailure([&] { call.Zip(CString(folder / "a.txt")); }).thrown);
  EXPECT_FALSE(CatchFailure([&] { call.Zip(CString(folder / "a.doc")); }).thrown);
  EXPECT_EQ(question.m_asked, std::vector<std::string>{folder / "a.zip"});
  EXPECT_NE(ReadFileBytes(folder / "a.zip"), "old");
  EXPECT_EQ(ReadFileBytes(folder / "a (2).zip"), "old 2");
  EXPECT_TRUE(PathExists(folder / "a (3).zip"));
}

}  // namespace
