// Opening the folder of a file by the path the user gave, and failures renamed after the file.
#include "app/commands/file_folder.h"

#include "platform/core/file_exception.h"
#include "platform/core/path.h"

void OpenFolderOf(CFolder& folder, const CString& path) {
  try {
    folder.Open(FolderOf(path), CString());
  } catch (CFileException* error) {
    RenameFailedFile(error, error->m_strFileName, path);
    throw;
  }
}

void RenameFailedFile(CException* error, CString& name, const CString& file) {
  try {
    name = file;
  } catch (...) {
    error->Delete();
    throw;
  }
}
