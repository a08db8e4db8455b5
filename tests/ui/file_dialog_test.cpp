// The open-file dialog: every picked path is delivered in full, in the dialog's order.
#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>

#include "modal_driver.h"
#include "tests/support/scratch_folder.h"

namespace {

// GetNextPathName moves pos on to the next path and sets it to null after the last, which ends the
// loop. A dialog without a selection starts at null and gives an empty list.
std::vector<std::string> Enumerated(const CFileDialog& dialog) {
  std::vector<std::string> paths;
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) {
    paths.push_back(dialog.GetNextPathName(pos).str());
  }
  return paths;
}

TEST(FileDialog, MultipleSelectionDeliversEveryPathPastTheOldBufferSize) {
  ScratchFolder folder;
  // Three names of 120 bytes: folder and names together are far beyond 260 characters.
  std::vector<std::string> names;
  for (char c : {'a', 'b', 'c'}) names.push_back(std::string(116, c) + ".txt");
  for (const std::string& name : names) WriteFileBytes(folder / name, name);
  CFileDialog dialog(true, nullptr, nullptr,
                     OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY);
  // The answer has to be arranged before DoModal, which blocks until the dialog closes; the
  // driver's timer runs inside that wait. The lambda refers to folder and names, which outlive the
  // call.
  WhenFileDialog([&](QFileDialog* files) {
    // The desktop may give its own dialog; without a platform theme, Qt's widgets stand in.
    EXPECT_FALSE(files->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
    QStringList picked;
    for (const std::string& name : names) picked << QString::fromStdString(name);
    AnswerFileDialog(files, QString::fromStdString(folder.path()), picked);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::vector<std::string> paths = Enumerated(dialog);
  // Sorting lines the paths up with names, which were made in the order a, b, c, whatever order
  // the dialog gave.
  std::sort(paths.begin(), paths.end());
  ASSERT_EQ(paths.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(paths[i], folder / names[i]);
  // GetPathName answers the first path in the dialog's own order, so it is compared with a fresh,
  // unsorted list.
  EXPECT_EQ(dialog.GetPathName().str(), Enumerated(dialog).front());
}

TEST(FileDialog, SingleSelectionTakesATypedNameOfNoFile) {
  ScratchFolder folder;
  // No flag here demands an existing file, so the typed name is accepted.
  CFileDialog dialog(true, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
  WhenFileDialog([&](QFileDialog* files) {
    AnswerFileDialog(files, QString::fromStdString(folder.path()), {"nothing-here.zip"});
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName().str(), folder / "nothing-here.zip");
  EXPECT_EQ(Enumerated(dialog), std::vector<std::string>({folder / "nothing-here.zip"}));
}

TEST(FileDialog, CancelDeliversNothing) {
  CFileDialog dialog(true);
  WhenFileDialog([](QFileDialog* files) { files->reject(); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // A null start means that a caller's loop over the paths runs zero times.
  EXPECT_EQ(dialog.GetStartPosition(), nullptr);
  EXPECT_TRUE(dialog.GetPathName().IsEmpty());
}

}  // namespace
