// The desktop's form of the commands: a file manager's shell command runs instead of the main
// dialog, and each outcome shows in a message box captioned "Tolvane".
#include "app/shell/desktop_run.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/commands/zip_command.h"
#include "app/shell/archiver_app.h"
#include "platform/ui/win_app.h"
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

}  // namespace
