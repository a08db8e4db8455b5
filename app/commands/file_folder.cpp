// Opening the folder of a file by the path the user gave, and failures renamed after the file.
#include "app/commands/file_folder.h"

#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"

// Opens a path's folder part and renames exceptions in flight, so that a failure met on a folder
// or temporary file is reported under the path the user gave. The exception is changed in place
// and rethrown by the catching function, and both other functions store the name through
// RenameFailedFile.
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
    // name lies inside error and is gone after this; the rethrow below passes on the failed copy's
    // exception.
    error->Delete();
    throw;
  }
}

void NameFailedFileAs(CException* error, const CString& reached, const CString& given) {
  CString* named = nullptr;
  if (error->IsKindOf(RUNTIME_CLASS(CFileException))) {
    named = &static_cast<CFileException*>(error)->m_strFileName;
  } else if (error->IsKindOf(RUNTIME_CLASS(CZipException))) {
    named = &static_cast<CZipException*>(error)->m_strFileName;
  }
  if (named != nullptr && *named == reached) RenameFailedFile(error, *named, given);
}
