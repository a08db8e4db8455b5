// The desktop's form of the commands: a file manager's shell command runs instead of the main
// dialog, and each outcome shows in a message box captioned "Tolvane".
#include "app/shell/desktop_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/zip_command.h"
#include "app/shell/archiver_app.h"
#include "platform/ui/win_app.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/modal_driver.h"

namespace {

// Records the next count message boxes, one after another, closing each with OK.
void RecordBoxes(std::vector<ShownBox>* shown, int count) {
  if (count == 0) return;
  WhenMessageBox([shown, count](QMessageBox* box) {
    shown->push_back({box->windowTitle(), box->text(), box->icon()});
    RecordBoxes(shown, count - 1);
    box->button(QMessageBox::Ok)->click();
  });
}

// Runs a shell command the way the dialog module does: set, then the application object's
// start.
int RunThroughTheApplication(const char* verb, const std::vector<std::string>& files) {
  AfxSetShellCommand({verb, std::vector<CString>(files.begin(), files.end())});
  const bool runsEventLoop = theApp.InitInstance();
  AfxSetShellCommand({});
  EXPECT_FALSE(runsEventLoop);
  return theApp.ExitInstance();
}

class DesktopRunTest : public testing::Test {
 protected:
  // An archive of name.txt holding data, made by the Zip command; the source is removed.
  std::string MakeArchive(const std::string& name, const std::string& data) {
    WriteFileBytes(m_folder / (name + ".txt"), data);
    ZipFiles({CString(m_folder / (name + ".txt"))});
    std::remove((m_folder / (name + ".txt")).c_str());
    return m_folder / (name + ".zip");
  }

  ScratchFolder m_folder;
};

TEST_F(DesktopRunTest, UnzipShowsEachArchiveInTurnAndGoesOnAfterAFailure) {
  const std::string first = MakeArchive("first", "one");
  const std::string damaged = m_folder / "damaged.zip";
  WriteFileBytes(damaged, "not an archive");
  const std::string second = MakeArchive("second", "two");
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 3);
  EXPECT_EQ(RunThroughTheApplication("unzip", {first, damaged, second}), 1);
  ASSERT_EQ(shown.size(), 3u);
  for (const ShownBox& box : shown) EXPECT_EQ(box.caption, "Tolvane");
  EXPECT_EQ(shown[0].text, "Extracted first.txt from first.zip into its folder.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Information);
  EXPECT_EQ(shown[1].text.toStdString(),
            damaged + ": the archive is damaged or not a ZIP archive.");
  EXPECT_EQ(shown[1].icon, QMessageBox::Critical);
  EXPECT_EQ(shown[2].text, "Extracted second.txt from second.zip into its folder.");
  EXPECT_EQ(ReadFileBytes(m_folder / "first.txt"), "one");
  EXPECT_EQ(ReadFileBytes(m_folder / "second.txt"), "two");
}

TEST_F(DesktopRunTest, ZipSaysFinishedOnceForAllFiles) {
  WriteFileBytes(m_folder / "a.txt", "a");
  WriteFileBytes(m_folder / "b.txt", "b");
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication("zip", {m_folder / "a.txt", m_folder / "b.txt"}), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Tolvane");
  EXPECT_EQ(shown[0].text, "Add to zip finished.");
  EXPECT_TRUE(PathExists(m_folder / "a.zip"));
  EXPECT_TRUE(PathExists(m_folder / "b.zip"));
}

TEST_F(DesktopRunTest, ZipOfAFolderSaysSoInWords) {
  const std::string folder = m_folder.path();
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication("zip", {folder}), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), folder + ": is a folder, not a file.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
}

// What the question box showed, and its answer: the Yes or No button clicked, or the default
// one pressed with Enter.
struct AskedBox {
  QString text;
  bool yesAndNo = false;
  bool noIsDefault = false;
};
enum class Answer { yes, no, enter };

// Answers the next box as a question, then hands the box after it to then (if any).
void AnswerQuestion(AskedBox* asked, Answer answer, const std::function<void()>& then = nullptr) {
  WhenMessageBox([asked, answer, then](QMessageBox* box) {
    asked->text = box->text();
    asked->yesAndNo = box->button(QMessageBox::Yes) != nullptr &&
                      box->button(QMessageBox::No) != nullptr &&
                      box->button(QMessageBox::Ok) == nullptr;
    asked->noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    if (then) then();
    if (answer == Answer::enter) {
      box->defaultButton()->click();
    } else {
      box->button(answer == Answer::yes ? QMessageBox::Yes : QMessageBox::No)->click();
    }
  });
}

TEST_F(DesktopRunTest, ZipAsksInABoxBeforeReplacingAndNoIsTheDefault) {
  WriteFileBytes(m_folder / "a.txt", "a");
  WriteFileBytes(m_folder / "a.zip", "old");
  AskedBox asked;
  AnswerQuestion(&asked, Answer::enter);
  EXPECT_EQ(RunThroughTheApplication("zip", {m_folder / "a.txt"}), 1);
  EXPECT_EQ(asked.text.toStdString(), (m_folder / "a.zip") + " already exists; replace it?");
  EXPECT_TRUE(asked.yesAndNo);
  EXPECT_TRUE(asked.noIsDefault);
  // No further box: the user who said No knows what became of the archive.
  EXPECT_EQ(ReadFileBytes(m_folder / "a.zip"), "old");
}

TEST_F(DesktopRunTest, UnzipReplacesAfterYesAndKeepsAfterNo) {
  const std::string first = MakeArchive("first", "one");
  const std::string second = MakeArchive("second", "two");
  WriteFileBytes(m_folder / "first.txt", "edited one");
  WriteFileBytes(m_folder / "second.txt", "edited two");
  AskedBox askedFirst;
  AskedBox askedSecond;
  std::vector<ShownBox> shown;
  // The boxes come in turn: first's question, its outcome, second's question.
  AnswerQuestion(&askedFirst, Answer::yes, [&] {
    WhenMessageBox([&](QMessageBox* box) {
      shown.push_back({box->windowTitle(), box->text(), box->icon()});
      AnswerQuestion(&askedSecond, Answer::no);
      box->button(QMessageBox::Ok)->click();
    });
  });
  EXPECT_EQ(RunThroughTheApplication("unzip", {first, second}), 1);
  EXPECT_EQ(askedFirst.text.toStdString(),
            (m_folder / "first.txt") + " already exists; replace it?");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Extracted first.txt from first.zip into its folder.");
  EXPECT_EQ(askedSecond.text.toStdString(),
            (m_folder / "second.txt") + " already exists; replace it?");
  EXPECT_EQ(ReadFileBytes(m_folder / "first.txt"), "one");
  EXPECT_EQ(ReadFileBytes(m_folder / "second.txt"), "edited two");
}

// The desktop's form names archives only: a missing one is reported in a box of its own, and
// the next one is still extracted.
TEST_F(DesktopRunTest, AMissingArchiveHasABoxOfItsOwn) {
  const std::string archive = MakeArchive("f1", "one");
  const std::string gone = m_folder / "gone.zip";
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 2);
  EXPECT_EQ(RunThroughTheApplication("unzip", {gone, archive}), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text.toStdString(), gone + ": no such file.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(shown[1].text, "Extracted f1.txt from f1.zip into its folder.");
}

// A name with line breaks or controls cannot draw a fake message in the box.
TEST_F(DesktopRunTest, NamesInTheBoxesAreEscaped) {
  WriteFileBytes(
      m_folder / "pack.zip",
      ArchiveOf("a\nWarning: your disk is failing\x1b[2J\xe2\x80\xae.txt", "x", {.flag = 0x800}));
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication("unzip", {m_folder / "pack.zip"}), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(),
            "Extracted a\\x0aWarning: your disk is failing\\x1b[2J\\xe2\\x80\\xae.txt from "
            "pack.zip into its folder.");
}

// Unlike the dialog, the desktop's box names the refused entry and why it was refused.
TEST_F(DesktopRunTest, ARefusedFirstEntryIsNamedWithItsCause) {
  const std::string archive = m_folder / "pack.zip";
  WriteFileBytes(archive, ArchiveOf("../escape.txt", "escaped"));
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication("unzip", {archive}), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(),
            archive +
                ": the first entry \"../escape.txt\" leads outside the archive's folder; nothing "
                "was extracted.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
}

// Every entry of each archive: one box for all of them, whatever each gave.
TEST_F(DesktopRunTest, EveryEntryOfEachArchiveIsReportedInOneBox) {
  const std::string two = m_folder / "two.zip";
  WriteFileBytes(two, ArchiveOfEntries({{"a.txt", "a"}, {"b.txt", "b"}}));
  const std::string nested = m_folder / "nested.zip";
  WriteFileBytes(nested, ArchiveOfEntries({{"tree/", ""}, {"tree/c.txt", "c"}}));
  const std::string damaged = m_folder / "damaged.zip";
  WriteFileBytes(damaged, "not an archive");
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication(kUnzipAllVerb, {two, nested, damaged}), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Tolvane");
  EXPECT_EQ(shown[0].text.toStdString(),
            "Extracted 2 files from two.zip into the new folder two.\n"
            "Extracted 1 file and 1 folder from nested.zip into its folder.\n" +
                damaged + ": the archive is damaged or not a ZIP archive.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(ReadFileBytes(m_folder / "two/a.txt"), "a");
  EXPECT_EQ(ReadFileBytes(m_folder / "two/b.txt"), "b");
  EXPECT_EQ(ReadFileBytes(m_folder / "tree/c.txt"), "c");
}

TEST_F(DesktopRunTest, EveryEntryThatIsExtractedAsItIsSaysSoWithoutAWarning) {
  const std::string archive = m_folder / "pack.zip";
  WriteFileBytes(archive, ArchiveOfEntries({{"pack/", ""}, {"pack/a.txt", "a"}}));
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication(kUnzipAllVerb, {archive}), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Extracted 1 file and 1 folder from pack.zip into its folder.");
  EXPECT_EQ(shown[0].icon, QMessageBox::Information);
}

// The entries skipped stand under their archive's line, the box warns, and the status is a
// failure; the archive's path does not stand before each of them again.
TEST_F(DesktopRunTest, EveryEntryListsTheSkippedEntriesUnderTheirArchive) {
  const std::string archive = m_folder / "pack.zip";
  WriteFileBytes(
      archive,
      ArchiveOfEntries(
          {{"ok.txt", "ok"}, {"../escape.txt", "out"}, {"other.txt", "o"}, {"ok.txt", "again"}}));
  std::vector<ShownBox> shown;
  RecordBoxes(&shown, 1);
  EXPECT_EQ(RunThroughTheApplication(kUnzipAllVerb, {archive}), 1);
  ASSERT_EQ(shown.size(), 1u);
  const std::string text = shown[0].text.toStdString();
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Extracted 2 files from pack.zip into the new folder pack; skipped 2 entries:");
  EXPECT_EQ(text.find(archive), std::string::npos) << text;
  EXPECT_NE(text.find("\nentry \"../escape.txt\""), std::string::npos) << text;
  EXPECT_NE(text.find("\nentry \"ok.txt\""), std::string::npos) << text;
  EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
  EXPECT_EQ(ReadFileBytes(m_folder / "pack/ok.txt"), "ok");
  EXPECT_FALSE(PathExists(m_folder / "escape.txt"));
}

// Extracting an archive again asks once, at its first existing file, and the answer holds for
// every other file of that archive: No keeps them all, and the box names each one kept.
TEST_F(DesktopRunTest, EveryEntryAsksOnceAnArchiveBeforeReplacing) {
  for (const Answer answer : {Answer::no, Answer::yes}) {
    SCOPED_TRACE(answer == Answer::yes ? "yes" : "no");
    ScratchFolder folder;
    const std::string archive = folder / "pack.zip";
    WriteFileBytes(archive, ArchiveOfEntries({{"top/a.txt", "new a"}, {"top/b.txt", "new b"}}));
    ASSERT_EQ(mkdir((folder / "top").c_str(), 0755), 0);
    WriteFileBytes(folder / "top/a.txt", "edited a");
    WriteFileBytes(folder / "top/b.txt", "edited b");
    AskedBox asked;
    std::vector<ShownBox> shown;
    AnswerQuestion(&asked, answer, [&] { RecordBoxes(&shown, 1); });
    EXPECT_EQ(RunThroughTheApplication(kUnzipAllVerb, {archive}), answer == Answer::yes ? 0 : 1);
    EXPECT_EQ(asked.text.toStdString(),
              (folder / "top/a.txt") +
                  " already exists; replace it and every other file of pack.zip that exists "
                  "already?");
    EXPECT_TRUE(asked.noIsDefault);
    ASSERT_EQ(shown.size(), 1u);
    const std::string kept = answer == Answer::yes ? "new " : "edited ";
    EXPECT_EQ(ReadFileBytes(folder / "top/a.txt"), kept + "a");
    EXPECT_EQ(ReadFileBytes(folder / "top/b.txt"), kept + "b");
    if (answer == Answer::no) {
      EXPECT_EQ(shown[0].text.toStdString(),
                "Extracted nothing from pack.zip; skipped 2 entries:\n" + (folder / "top/a.txt") +
                    ": already exists; not replaced.\n" + (folder / "top/b.txt") +
                    ": already exists; not replaced.");
    } else {
      EXPECT_EQ(shown[0].text, "Extracted 2 files from pack.zip into its folder.");
    }
  }
}

}  // namespace
