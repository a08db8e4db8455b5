// The causes of POSIX errno values.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/core/file_exception.h"

namespace {

// ENOENT alone doesn't tell a missing file from a missing folder, so this looks up what precedes
// the last slash. A null path or a bare name counts as having its folder.
bool FolderOfPathExists(const char* path) {
  std::string folder(path != nullptr ? path : "");
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return true;  // the current directory
  // "/a" keeps its slash and gives "/", since an empty name would make stat fail; "x/y" gives "x".
  folder.resize(slash == 0 ? 1 : slash);
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int CFileException::CauseFromOsError(long error, const char* path) {
  switch (error) {
    case 0:
      return none;
    case ENOENT:
      // The stat behind this test can overwrite errno, so use the error passed in afterwards, not
      // errno.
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
      return invalidFile;
    default:
      return genericException;
  }
}

void CFileException::ThrowAccessDenied(const char* path, bool folder) {
  // CauseFromOsError maps both numbers to accessDenied too, so cause and number agree.
  throw new CFileException(accessDenied, folder ? EISDIR : EACCES, path);
}
