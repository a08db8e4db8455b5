// A rename that keeps an existing file: the name taken, before or at the very moment of the
// rename, fails it and leaves both files as they were.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/path_kind.h"
#include "platform/core/temporary_file.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string Base(const ScratchFolder& folder) { return folder.path() + "/"; }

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
  EXPECT_EQ(error.fileName, Base(scratch) + "from");
  EXPECT_EQ(ReadFileBytes(scratch / "to"), "old");
  EXPECT_EQ(ReadFileBytes(scratch / "from"), "new");
}

// The file that appears between every check the program made and the rename itself: the hook
// runs just before the system's rename, as another process would.
std::string g_plantAt;
int PlantTheName(FileOperation operation, const char* /*path*/) {
  if (operation == FileOperation::rename && !g_plantAt.empty()) {
    WriteFileBytes(g_plantAt, "planted");
    g_plantAt.clear();
  }
  return 0;
}

TEST(RenameKeepExisting, AFileThatAppearsAtTheLastMomentIsNeverReplaced) {
  ScratchFolder scratch;
  CFolder folder;
  folder.Open(Base(scratch).c_str(), "");
  CFile file;
  const CString temporary = CreateTemporaryFile(folder, file, "to");
  file.Write("ours", 4);
  file.Close();
  const CString temporaryName = temporary.Mid(folder.GetPath().GetLength());
  g_plantAt = scratch / "to";
  const FileFaultHook previous = SetFileFaultHook(PlantTheName);
  bool nameTaken = false;
  const CaughtFileError error = CatchFileError([&] {
    try {
      CFile::RenameIn(folder, temporaryName, "to", CFile::keepExisting);
    } catch (CFileException* caught) {
      nameTaken = caught->IsNameTaken();
      throw;
    }
  });
  SetFileFaultHook(previous);
  EXPECT_TRUE(error.thrown);
  EXPECT_TRUE(nameTaken);
  EXPECT_EQ(ReadFileBytes(scratch / "to"), "planted");
  EXPECT_EQ(ReadFileBytes(temporary.str()), "ours");
  CFile::RemoveIn(folder, temporaryName);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"to"});
}

}  // namespace
