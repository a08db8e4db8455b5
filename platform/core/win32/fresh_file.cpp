// Exclusive creation of one temporary file on Windows: CREATE_NEW, sharing nothing, recorded in
// the table of own files before it exists (CFile::Open notes the handle it is open at).
#include "platform/core/fresh_file.h"

#include "platform/core/path.h"
#include "platform/core/win32/own_files.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

// A new file here takes the permissions its folder hands down; neither the file it replaces nor
// the widest permissions asked for change anything about them.
FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char*, uint32_t, CFileException* error) {
  const unsigned mode =
      CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::shareExclusive;
  const CString path = folder.GetPath() + name;
  const CString fullPath = FullPath(path);
  // Recorded before the file is created, so that an interruption while it is being made finds
  // it to remove.
  if (!RegisterOwnFile(fullPath)) CFileException::ThrowOsError(ERROR_TOO_MANY_OPEN_FILES, path);
  bool created;
  try {
    created = file.Open(path, mode, error);
  } catch (...) {
    // Open ran out of memory, perhaps after creating the file under this fresh name.
    ForgetOwnFile(fullPath);
    DeleteFileW(SystemPath(path).c_str());
    throw;
  }
  if (created) return FreshFileOutcome::created;
  ForgetOwnFile(fullPath);
  const bool taken =
      error->m_lOsError == ERROR_FILE_EXISTS || error->m_lOsError == ERROR_ALREADY_EXISTS;
  return taken ? FreshFileOutcome::nameTaken : FreshFileOutcome::failed;
}

uint64_t ProcessNumber() { return GetCurrentProcessId(); }
