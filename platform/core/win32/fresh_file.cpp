// Exclusive creation of one temporary file on Windows: CREATE_NEW, sharing nothing.
#include "platform/core/fresh_file.h"

#include "platform/core/win32/wide_text.h"
#include "platform/core/win32/windows_api.h"

// A new file here takes the permissions its folder hands down; neither the file it replaces nor
// the widest permissions asked for change anything about them.
FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char*, uint32_t, CFileException* error) {
  const unsigned mode =
      CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::shareExclusive;
  const CString path = folder.GetPath() + name;
  bool created;
  try {
    created = file.Open(path, mode, error);
  } catch (...) {
    // Open ran out of memory, perhaps after creating the file under this fresh name.
    DeleteFileW(SystemPath(path).c_str());
    throw;
  }
  if (created) return FreshFileOutcome::created;
  const bool taken =
      error->m_lOsError == ERROR_FILE_EXISTS || error->m_lOsError == ERROR_ALREADY_EXISTS;
  return taken ? FreshFileOutcome::nameTaken : FreshFileOutcome::failed;
}

uint64_t ProcessNumber() { return GetCurrentProcessId(); }
