// Replacing a file by name through a temporary file in its folder.
#include "app/commands/replacement_file.h"

#include <cassert>

#include "app/commands/existing_file_exception.h"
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

// The last part of path, behind its last separator.
CString NameOf(const CString& path) { return path.Mid(FindLastSeparator(path) + 1); }

}  // namespace

void RequireReplaceable(const CFolder& folder, const char* name) {
  uint32_t attributes = kFileAttributeNormal;
  switch (GetPathKindIn(folder, name, &attributes)) {
    case PathKind::missing:
    case PathKind::symbolicLink:
      return;
    case PathKind::regularFile:
      if ((attributes & kFileAttributeReadOnly) == 0) return;
      CFileException::ThrowAccessDenied(folder.GetPath() + name, false);
    case PathKind::directory:
      CFileException::ThrowAccessDenied(folder.GetPath() + name, true);
    case PathKind::other:
      CFileException::ThrowAccessDenied(folder.GetPath() + name, false);
  }
}

CReplacementFile::CReplacementFile(const CString& destination, uint32_t widestPermissions,
                                   CReplaceQuestion* question)
    : CReplacementFile(FolderOf(destination), destination, widestPermissions, question) {}

CReplacementFile::CReplacementFile(const CString& within, const CString& destination,
                                   uint32_t widestPermissions, CReplaceQuestion* question)
    : m_destination(destination), m_name(NameOf(destination)) {
  const CString folder = FolderOf(destination);
  assert(folder.str().starts_with(within.str()));
  try {
    m_folder.Open(within, folder.Mid(within.GetLength()));
  } catch (CFileException* error) {
    // The cause was found for a folder on the way; the user asked for destination.
    RenameFileIn(error, error->m_strFileName, destination);
    throw;
  }
  RequireReplaceable(m_folder, m_name);
  if (question != nullptr) {
    // What is not there now may not be replaced later: the rename keeps what appears meanwhile.
    if (GetPathKindIn(m_folder, m_name) == PathKind::missing) {
      m_renameMode = CFile::keepExisting;
    } else if (!question->MayReplace(m_destination)) {
      throw new CExistingFileException(m_destination, true);
    }
  }
  try {
    m_temporaryPath = CreateTemporaryFile(m_folder, m_file, m_name, widestPermissions);
  } catch (CFileException* error) {
    // The cause was found for the temporary name; the user asked for destination.
    RenameFileIn(error, error->m_strFileName, destination);
    throw;
  }
  try {
    m_temporaryName = NameOf(m_temporaryPath);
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
    // Without its name, which the constructor ran out of memory finding, the file is known by
    // the path it was created under.
    if (m_temporaryName.IsEmpty()) {
      CFile::Remove(m_temporaryPath);
    } else {
      CFile::RemoveIn(m_folder, m_temporaryName);
    }
  } catch (CException* error) {
    // Nothing better can be done on the way out of a failure than to leave the file.
    error->Delete();
  }
}

void CReplacementFile::Commit() {
  try {
    RequireReplaceable(m_folder, m_name);
    CFile::RenameIn(m_folder, m_temporaryName, m_name, m_renameMode);
  } catch (CFileException* error) {
    if (!error->IsNameTaken() || m_renameMode != CFile::keepExisting) {
      Retarget(error);
      throw;
    }
    error->Delete();
    throw new CExistingFileException(m_destination);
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
