// The Zip and Unzip buttons driven through the real dialogs: the file dialog answered with
// files, the archives and extracted files on disk, and the boxes that report the outcome.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

#include "app/commands/zip_command.h"
#include "app/shell/archiver_dlg.h"
#include "app/shell/resource.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/modal_driver.h"

namespace {

// Google Test builds a new fixture object for each test, so each one starts with its own scratch
// folder and sees no files of another.
class CommandButtons : public testing::Test {
 protected:
  // Clicks button id of the running main dialog and answers its file dialog with names in
  // the scratch folder; records the message box the command shows, if any.
  void ClickAndPick(QDialog* main, int id, const QStringList& names, ShownBox* shown) {
    // Armed before the click, since the file dialog opens and is answered while ClickControl is
    // running. The names are captured by copy, but shown is a bare pointer and must stay valid
    // until the box has been recorded.
    WhenFileDialog([this, names, shown](QFileDialog* files) {
      // The recorder has to be in place before the files are accepted, because the command goes on
      // from there and may show its box at once. A null shown arms nothing, which suits a command
      // expected to end silently.
      if (shown != nullptr) RecordAndCloseMessageBox(shown);
      AnswerFileDialog(files, QString::fromStdString(folder.path()), names);
    });
    ClickControl(main, id);
  }

  // Runs the main dialog with steps inside it, then closes it.
  void RunDialog(const std::function<void(QDialog*)>& steps) {
    CArchiverDlg dialog;
    // Set up before DoModal, which returns only after the dialog closes. The steps run inside that
    // modal loop, and the Cancel click after them is what lets DoModal return, so anything to be
    // checked on the live dialog belongs in steps.
    WhenDialog("Tolvane", [steps](QDialog* main) {
      steps(main);
      ClickControl(main, IDCANCEL);
    });
    dialog.DoModal();
  }

  // The names and contents of an archive's entries, as Python's zipfile reads them.
  std::string ListedByPython(const std::string& archive) {
    // Reading the archive with another ZIP implementation keeps an error shared by the program's
    // own writer and reader from going unnoticed. Each entry gives one line, name, space,
    // contents: a.txt holding alpha is listed as "a.txt alpha\n".
    const ProcessResult listed =
        RunProcess({"python3", "-c",
                    "import sys, zipfile\n"
                    "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                    "    for i in z.infolist(): print(i.filename, z.read(i).decode())\n",
                    archive});
    // EXPECT rather than ASSERT, since Google Test's ASSERT macros can't be used in a function
    // that returns a value.
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    return listed.out;
  }

  ScratchFolder folder;
};

TEST_F(CommandButtons, ZipWritesAnArchivePerPickedFileAndSaysSoOnce) {
  WriteFileBytes(folder / "a.txt", "alpha");
  WriteFileBytes(folder / "b.txt", "bravo");
  ShownBox shown;
  RunDialog([&](QDialog* main) { ClickAndPick(main, IDC_ZIP_BUTTON, {"a.txt", "b.txt"}, &shown); });
  EXPECT_EQ(shown.text, "Add to zip finished.");
  EXPECT_EQ(shown.caption, "Tolvane");
  EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
  // The archive takes the source's name with .zip in place of .txt, and the whole listing is
  // compared, so an extra entry or a folder in the entry's name would fail.
  EXPECT_EQ(ListedByPython(folder / "a.zip"), "a.txt alpha\n");
  EXPECT_EQ(ListedByPython(folder / "b.zip"), "b.txt bravo\n");
}

TEST_F(CommandButtons, UnzipExtractsThePickedArchivesFirstEntryBesideIt) {
  WriteFileBytes(folder / "c.txt", "charlie");
  ZipFiles({CString(folder / "c.txt")});
  // With the source gone, the c.txt read at the end can only have come from the extraction.
  std::remove((folder / "c.txt").c_str());
  bool boxShown = false;
  RunDialog([&](QDialog* main) {
    ClickAndPick(main, IDC_UNZIP_BUTTON, {"c.zip"}, nullptr);
    // Asked while the main dialog is still running. That dialog is itself a modal widget, so the
    // test looks for a message box in particular rather than for no modal widget at all.
    boxShown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
  });
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(ReadFileBytes(folder / "c.txt"), "charlie");
}

TEST_F(CommandButtons, CancelledFileDialogDoesNothing) {
  WriteFileBytes(folder / "d.txt", "delta");
  RunDialog([&](QDialog* main) {
    WhenFileDialog([](QFileDialog* files) { files->reject(); });
    ClickControl(main, IDC_ZIP_BUTTON);
    WhenFileDialog([](QFileDialog* files) { files->reject(); });
    ClickControl(main, IDC_UNZIP_BUTTON);
  });
  // The whole folder is compared, so a stray archive from either button would show.
  EXPECT_EQ(folder.List(), std::vector<std::string>({"d.txt"}));
}

TEST_F(CommandButtons, FailingCommandShowsAStopBoxAndTheDialogStaysUsable) {
  WriteFileBytes(folder / "junk.zip", "not an archive at all");
  WriteFileBytes(folder / "e.txt", "echo");
  struct Failure {
    int button;
    QString picked;
    QString text;
  };
  // The first file exists but holds no archive; the second doesn't exist, although the file dialog
  // hands its name on. They fail at different points and so give different texts.
  const Failure failures[] = {
      {IDC_UNZIP_BUTTON, "junk.zip", "Internal application error."},
      {IDC_UNZIP_BUTTON, "missing.zip",
       QString::fromStdString(folder / "missing.zip") + " was not found."},
  };
  // Sized in full beforehand, because pointers to its elements are handed to the box handlers;
  // growing the vector later could leave them dangling.
  std::vector<ShownBox> shown(std::size(failures));
  ShownBox afterwards;
  RunDialog([&](QDialog* main) {
    for (size_t i = 0; i < std::size(failures); ++i) {
      ClickAndPick(main, failures[i].button, {failures[i].picked}, &shown[i]);
      // The main dialog is the active modal widget again, so the box and the file dialog are both
      // gone and the failure didn't end the dialog.
      EXPECT_EQ(QApplication::activeModalWidget(), main);
    }
    ClickAndPick(main, IDC_ZIP_BUTTON, {"e.txt"}, &afterwards);
  });
  for (size_t i = 0; i < std::size(failures); ++i) {
    EXPECT_EQ(shown[i].text, failures[i].text);
    EXPECT_EQ(shown[i].caption, "Tolvane");
    EXPECT_EQ(shown[i].icon, QMessageBox::Critical);
  }
  EXPECT_EQ(afterwards.text, "Add to zip finished.");
  EXPECT_EQ(ListedByPython(folder / "e.zip"), "e.txt echo\n");
}

TEST_F(CommandButtons, ZipThatCannotWriteItsArchiveReportsTheArchiveInAStopBox) {
  WriteFileBytes(folder / "f.txt", "foxtrot");
  // A folder under the archive's name blocks the write whatever rights the test runs with; a
  // read-only file wouldn't stop root.
  ASSERT_EQ(mkdir((folder / "f.zip").c_str(), 0755), 0);
  ShownBox shown;
  RunDialog([&](QDialog* main) { ClickAndPick(main, IDC_ZIP_BUTTON, {"f.txt"}, &shown); });
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  EXPECT_EQ(shown.caption, "Tolvane");
  EXPECT_TRUE(shown.text.contains(QString::fromStdString(folder / "f.zip")))
      << shown.text.toStdString();
}

// The dialog reports an archive it cannot extract, a refused first entry among them, as the
// failure it stands for, not with the command line's explanation: "Internal application error.",
// or, for an empty name, the target that is the archive's folder itself.
TEST_F(CommandButtons, ArchiveThatCannotBeExtractedShowsTheDialogsTextAndWritesNothing) {
  // The archive lies one level down so that an escape stays inside the scratch folder and can be
  // seen: from inner, both "../escape.txt" and "docs/../../escape.txt" lead to escape.txt beside
  // inner.
  ASSERT_EQ(mkdir((folder / "inner").c_str(), 0755), 0);
  // The closing slash lets file names be appended directly, and it is part of the text expected
  // for the empty name, where folder plus "" leaves just the folder.
  const std::string inner = folder / "inner/";
  struct Refused {
    const char* what;
    std::string archive;
    QString text;
  };
  const Refused refused[] = {
      {"climbs out", ArchiveOf("../escape.txt", "escaped"), "Internal application error."},
      {"climbs out deeper", ArchiveOf("docs/../../escape.txt", "escaped"),
       "Internal application error."},
      {"folder entry", ArchiveOf("docs/", ""), "Internal application error."},
      {"unsupported method", ArchiveOf("m.txt", "packed", {.method = 12}),
       "Internal application error."},
      {"no entries", EndRecord({.entriesOnDisk = 0, .totalEntries = 0, .comment = ""}),
       "Internal application error."},
      {"empty name", ArchiveOf("", "nameless"),
       "Access to " + QString::fromStdString(inner) + " was denied."},
  };
  for (const Refused& row : refused) {
    SCOPED_TRACE(row.what);
    // Each row overwrites the same pack.zip, so the folder listings expected below are the same
    // for all rows.
    WriteFileBytes(inner + "pack.zip", row.archive);
    ShownBox shown;
    RunDialog([&](QDialog* main) {
      // ClickAndPick would answer with the scratch folder itself; here the file dialog has to be
      // answered with inner.
      WhenFileDialog([&](QFileDialog* files) {
        RecordAndCloseMessageBox(&shown);
        AnswerFileDialog(files, QString::fromStdString(inner), {"pack.zip"});
      });
      ClickControl(main, IDC_UNZIP_BUTTON);
    });
    EXPECT_EQ(shown.text.toStdString(), row.text.toStdString());
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    // An entry that climbed out would appear here next to inner.
    EXPECT_EQ(folder.List(), std::vector<std::string>({"inner"}));
    std::vector<std::string> innerNames;
    for (const auto& name : std::filesystem::directory_iterator(inner)) {
      innerNames.push_back(name.path().filename().string());
    }
    // Folders are listed too, so a docs folder created before the refusal would also fail the row.
    EXPECT_EQ(innerNames, std::vector<std::string>({"pack.zip"}));
  }
}

}  // namespace
