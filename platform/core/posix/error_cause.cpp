// The causes of POSIX errno values.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/core/file_exception.h"

namespace {

// Needs no memory: it is asked while an exception is made, often because memory ran out.
bool FolderOfPathExists(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  if (slash == nullptr) return true;  // the current directory
  char folder[PATH_MAX];
  // The root keeps its slash: "/x" gives length 1 and the folder "/", while "/a/b" gives 2 and
  // "/a".
  const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
  // A folder of PATH_MAX bytes or more leaves no room for the terminator and counts as absent.
  if (length >= sizeof folder) return false;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  struct stat status {};
  return stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int CFileException::CauseFromOsError(long error, const char* path) {
  switch (error) {
    case 0:
      return none;
    case ENOENT:
      // ENOENT alone does not tell which part is missing: for "/a/b" the cause is fileNotFound
      // while "/a" is a folder, else badPath.
      return FolderOfPathExists(path) ? fileNotFound : badPath;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    case EIO:
      return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case ESPIPE:
      return badSeek;
    case EBADF:
    case ENODEV:
      return invalidFile;
    default:
      return genericException;
  }
}

// The errno picked here is what IsFolderRefusal tells the two refusals apart by.
void CFileException::ThrowAccessDenied(const char* path, bool folder) {
  throw new CFileException(accessDenied, folder ? EISDIR : EACCES, path);
}

bool CFileException::IsFolderRefusal() const {
  return m_cause == accessDenied && m_lOsError == EISDIR;
}

// Goes by the errno, since EEXIST shares the cause accessDenied with EACCES and others.
bool CFileException::IsNameTaken() const { return m_lOsError == EEXIST; }

// CauseFromOsError gives badPath for ELOOP, so this holds only where the cause was set apart from
// it, as CFile::OpenRelative does.
bool CFileException::IsLinkRefusal() const {
  return m_cause == accessDenied && m_lOsError == ELOOP;
}
