// Replacing a file by name through a temporary file in its folder.
#include "app/commands/replacement_file.h"

#include "archive/zip_exception.h"
#include "platform/core/file_attributes.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/core/temporary_file.h"

namespace {

// Sets name, a field of error, to file. Running out of memory on the way must not lose error,
// which the caller is about to rethrow: it is disposed of and the memory failure goes on.
void RenameFileIn(CException* error, CString& name, const CString& file) {
  try {
    name = file;
  } catch (...) {
    error->Delete();
    throw;
  }
}

}  // namespace

void RequireReplaceable(const CString& destination) {
  uint32_t attributes = kFileAttributeNormal;
  switch (GetPathKind(destination, &attributes)) {
    case PathKind::missing:
    case PathKind::symbolicLink:
      return;
    case PathKind::regularFile:
      if ((attributes & kFileAttributeReadOnly) == 0) return;
      CFileException::ThrowAccessDenied(destination, false);
    case PathKind::directory:
      CFileException::ThrowAccessDenied(destination, true);
    case PathKind::other:
      CFileException::ThrowAccessDenied(destination, false);
  }
}

CReplacementFile::CReplacementFile(const CString& destination, uint32_t widestPermissions)
    : m_destination(destination) {
  RequireReplaceable(destination);
  const CString folder = FolderOf(destination);
  try {
    m_temporaryPath = CreateTemporaryFile(folder, m_file, destination, widestPermissions);
  } catch (CFileException* error) {
    // The cause was found for the temporary name; the user asked for destination.
    RenameFileIn(error, error->m_strFileName, destination);
    throw;
  }
  try {
    m_temporaryFullPath = m_file.GetFilePath();
  } catch (...) {
    // The destructor does not run for an object whose constructor failed.
    Discard();
    throw;
  }
}

CReplacementFile::~CReplacementFile() {
  if (!m_committed) Discard();
}

void CReplacementFile::Discard() {
  m_file.Abort();
  try {
    // The file layer knows its own files by their full paths.
    CFile::Remove(m_temporaryFullPath.IsEmpty() ? m_temporaryPath : m_temporaryFullPath);
  } catch (CFileException* error) {
    // Nothing better can be done on the way out of a failure than to leave the file.
    error->Delete();
  }
}

void CReplacementFile::Commit() {
  try {
    RequireReplaceable(m_destination);
    CFile::Rename(m_temporaryFullPath, m_destination);
  } catch (CException* error) {
    Retarget(error);
    throw;
  }
  m_committed = true;
}

void CReplacementFile::Retarget(CException* error) const {
  CString* name = nullptr;
  if (error->IsKindOf(RUNTIME_CLASS(CFileException))) {
    name = &static_cast<CFileException*>(error)->m_strFileName;
  } else if (error->IsKindOf(RUNTIME_CLASS(CZipException))) {
    name = &static_cast<CZipException*>(error)->m_strFileName;
  }
  if (name != nullptr && (*name == m_temporaryPath || *name == m_temporaryFullPath)) {
    RenameFileIn(error, *name, m_destination);
  }
}
