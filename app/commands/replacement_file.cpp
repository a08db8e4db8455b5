// Replacing a file by name through a temporary file in its folder.
#include "app/commands/replacement_file.h"

#include "app/commands/existing_file_exception.h"
#include "app/commands/file_folder.h"
#include "platform/core/file_attributes.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/core/temporary_file.h"

PathKind RequireReplaceable(const CFolder& folder, const char* name) {
  uint32_t attributes = kFileAttributeNormal;
  const PathKind kind = GetPathKindIn(folder, name, &attributes);
  switch (kind) {
    case PathKind::missing:
    case PathKind::symbolicLink:
      return kind;
    case PathKind::regularFile:
      if ((attributes & kFileAttributeReadOnly) == 0) return kind;
      break;
    case PathKind::directory:
      CFileException::ThrowAccessDenied(folder.GetPath() + name, true);
    case PathKind::other:
      break;
  }
  CFileException::ThrowAccessDenied(folder.GetPath() + name, false);
}

CReplacementFile::CReplacementFile(const CString& destination, uint32_t widestPermissions,
                                   CReplaceQuestion* question)
    : m_destination(destination), m_name(NameOf(destination)) {
  OpenFolderOf(m_folder, destination);
  Create(widestPermissions, question);
}

CReplacementFile::CReplacementFile(const CFolder& within, const CString& relative,
                                   const CString& destination, uint32_t widestPermissions,
                                   CReplaceQuestion* question)
    : m_destination(destination), m_name(NameOf(relative)) {
  const CString below = FolderOf(relative);
  try {
    // A file right in within is made there, through within's own handle.
    if (below.IsEmpty()) {
      m_in = &within;
    } else {
      m_folder.OpenBelow(within, below);
    }
  } catch (CFileException* error) {
    // The cause was found for a folder on the way; the user asked for destination.
    RenameFailedFile(error, error->m_strFileName, destination);
    throw;
  }
  Create(widestPermissions, question);
}

void CReplacementFile::Create(uint32_t widestPermissions, CReplaceQuestion* question) {
  PathKind standing = PathKind::missing;
  try {
    standing = RequireReplaceable(*m_in, m_name);
  } catch (CFileException* error) {
    RenameFailedFile(error, error->m_strFileName, m_destination);
    throw;
  }
  if (question != nullptr) {
    // What is not there now may not be replaced later: the rename keeps what appears meanwhile.
    if (standing == PathKind::missing) {
      m_renameMode = CFile::keepExisting;
    } else if (!question->MayReplace(m_destination)) {
      throw new CExistingFileException(m_destination, true);
    }
  }
  try {
    // A file that appears at the name from now on is not replaced where nothing may be, so only
    // a replacing rename over a file that stands there has one to narrow the new one's
    // permissions by. The temporary file need have no name before its rename: where the system
    // can, nothing of it is left however the program ends.
    const char* replaces =
        m_renameMode == CFile::replaceExisting && standing == PathKind::regularFile
            ? static_cast<const char*>(m_name)
            : nullptr;
    m_temporaryPath =
        CreateTemporaryFile(*m_in, m_file, replaces, widestPermissions, TemporaryName::deferred);
  } catch (CFileException* error) {
    // The cause was found for the temporary name; the user asked for destination.
    RenameFailedFile(error, error->m_strFileName, m_destination);
    throw;
  }
  try {
    m_temporaryName = NameOf(m_temporaryPath);
    m_temporaryFullPath = m_file.GetFilePath();
    m_file.Duplicate(m_held);
  } catch (CException* error) {
    // The destructor does not run for an object whose constructor failed.
    Discard();
    Retarget(error);
    throw;
  } catch (...) {
    Discard();
    throw;
  }
}

CReplacementFile::~CReplacementFile() {
  if (!m_committed) Discard();
}

void CReplacementFile::Discard() {
  m_file.Abort();
  m_held.Abort();
  try {
    // Without its name, which the constructor ran out of memory finding, the file is known by
    // the path it was created under.
    if (m_temporaryName.IsEmpty()) {
      CFile::Remove(m_temporaryPath);
    } else {
      CFile::RemoveIn(*m_in, m_temporaryName);
    }
  } catch (CException* error) {
    // Nothing better can be done on the way out of a failure than to leave the file.
    error->Delete();
  }
}

void CReplacementFile::Commit() {
  try {
    m_file.Close();
  } catch (CException* error) {
    Retarget(error);
    throw;
  }
  // A rename that keeps what stands at the name refuses whatever appeared there meanwhile in
  // the same step; one that replaces it must not replace a folder or a read-only file.
  try {
    if (m_renameMode == CFile::replaceExisting) RequireReplaceable(*m_in, m_name);
  } catch (CFileException* error) {
    RenameFailedFile(error, error->m_strFileName, m_destination);
    throw;
  }
  try {
    m_held.RenameOpenFile(*m_in, m_temporaryName, m_name, m_renameMode);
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
  NameFailedFileAs(error, m_temporaryPath, m_destination);
  NameFailedFileAs(error, m_temporaryFullPath, m_destination);
}
