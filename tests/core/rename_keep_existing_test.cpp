// A rename that keeps an existing file: the name taken, before or at the very moment of the
// rename, fails it and leaves both files as they were.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/path_kind.h"
#include "platform/core/temporary_file.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_planted_at_rename.h"
#include "tests/support/read_own_file.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs CFile::RenameIn with keepExisting inside a scratch folder and reads the files back to see
// what it did. The folder is opened on a path ending in the separator, added here, so the names
// passed to RenameIn are bare. In the failing cases an inner handler reads IsNameTaken from the
// caught exception and rethrows it, so that CatchFileError still receives it.
std::string Base(const ScratchFolder& folder) { return folder.path() + kSeparator; }

TEST(RenameKeepExisting, MovesTheFileToAFreeName) {
  ScratchFolder scratch;
  WriteFileBytes(scratch / "from", "new");
  CFolder folder;
  folder.Open(Base(scratch).c_str(), "");
  CFile::RenameIn(folder, "from", "to", CFile::keepExisting);
  EXPECT_EQ(ReadFileBytes(scratch / "to"), "new");
  EXPECT_EQ(GetPathKind((scratch / "from").c_str()), PathKind::missing);
}

TEST(RenameKeepExisting, ANameTakenFailsAndBothFilesStay) {
  ScratchFolder scratch;
  WriteFileBytes(scratch / "from", "new");
  WriteFileBytes(scratch / "to", "old");
  CFolder folder;
  folder.Open(Base(scratch).c_str(), "");
  bool nameTaken = false;
  const CaughtFileError error = CatchFileError([&] {
    try {
      CFile::RenameIn(folder, "from", "to", CFile::keepExisting);
    } catch (CFileException* caught) {
      nameTaken = caught->IsNameTaken();
      throw;
    }
  });
  EXPECT_TRUE(error.thrown);
  EXPECT_TRUE(nameTaken);
  // The error carries the full path of the source, not of the name that was taken.
  EXPECT_EQ(error.fileName, Base(scratch) + "from");
  EXPECT_EQ(ReadFileBytes(scratch / "to"), "old");
  EXPECT_EQ(ReadFileBytes(scratch / "from"), "new");
}

// The file appears between every check the program made and the rename itself.
TEST(RenameKeepExisting, AFileThatAppearsAtTheLastMomentIsNeverReplaced) {
  ScratchFolder scratch;
  CFolder folder;
  folder.Open(Base(scratch).c_str(), "");
  CFile file;
  const CString temporary = CreateTemporaryFile(folder, file, "to");
  file.Write("ours", 4);
  file.Close();
  // CreateTemporaryFile gives a full path, while RenameIn wants a name within the folder. With a
  // folder path of "/tmp/x/", Mid(7) turns "/tmp/x/a.tmp" into "a.tmp".
  const CString temporaryName = temporary.Mid(folder.GetPath().GetLength());
  bool nameTaken = false;
  CaughtFileError error;
  {
    // The racer lives only for this block, so it is gone before the checks and RemoveIn run; error
    // is declared outside to outlast it.
    const FilePlantedAtRename racer(scratch / "to", "planted");
    error = CatchFileError([&] {
      try {
        CFile::RenameIn(folder, temporaryName, "to", CFile::keepExisting);
      } catch (CFileException* caught) {
        nameTaken = caught->IsNameTaken();
        throw;
      }
    });
  }
  EXPECT_TRUE(error.thrown);
  EXPECT_TRUE(nameTaken);
  EXPECT_EQ(ReadFileBytes(scratch / "to"), "planted");
  EXPECT_EQ(ReadOwnFile(temporary.str()), "ours");
  // The failed rename left the temporary in place, so it is removed by hand before the listing.
  CFile::RemoveIn(folder, temporaryName);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"to"});
}

}  // namespace
