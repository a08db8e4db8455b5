// Exclusive creation of one temporary file on Windows: made inside the open folder with
// FILE_CREATE, sharing nothing, recorded in the table of own files before it exists and held by
// its one handle from then on (own_files.h).
#include "platform/core/fresh_file.h"

#include <random>

#include "platform/core/temporary_file.h"
#include "platform/core/win32/own_files.h"
#include "platform/win32/windows_api.h"

// A new file here takes the permissions its folder hands down; neither the file it replaces nor
// the widest permissions asked for change anything about them. Every file gets its name at once:
// the one handle that holds it, marked for removal, already leaves nothing behind.
FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char*, uint32_t, TemporaryName, CFileException* error) {
  const unsigned mode =
      CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::shareExclusive;
  const CString path = folder.GetPath() + name;
  // The name CFile::OpenIn gives the file, found from the folder's own full path.
  const CString fullPath = folder.GetFullPath() + name;
  // Recorded before the file is created, so that an interruption while it is being made finds
  // it to remove.
  if (!RegisterOwnFile(fullPath)) CFileException::ThrowOsError(ERROR_TOO_MANY_OPEN_FILES, path);
  bool created;
  try {
    created = file.OpenIn(folder, name, mode, error);
  } catch (...) {
    // Open ran out of memory, perhaps after creating the file, which its handle then removes.
    ForgetOwnFile(fullPath);
    throw;
  }
  if (created) return FreshFileOutcome::created;
  ForgetOwnFile(fullPath);
  const bool taken =
      error->m_lOsError == ERROR_FILE_EXISTS || error->m_lOsError == ERROR_ALREADY_EXISTS;
  return taken ? FreshFileOutcome::nameTaken : FreshFileOutcome::failed;
}

// Nothing to take once: the permissions come from the folder, at the moment the file is made.
CNewFileModeSnapshot::CNewFileModeSnapshot() = default;

CNewFileModeSnapshot::~CNewFileModeSnapshot() = default;

uint64_t FreshNameSeed() {
  return std::random_device{}() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
}
