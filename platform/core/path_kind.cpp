// The kind of a path's last component through lstat.
#include "platform/core/path_kind.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/fault_injection.h"
#include "platform/core/file_attributes.h"
#include "platform/core/file_exception.h"
#include "platform/core/mode_attributes.h"

PathKind GetPathKind(const char* path, uint32_t* attributes) {
  struct stat status {};
  // An injected fault takes the place of lstat's errno and skips the call, so it goes through the
  // same sorting below as a real failure.
  int fault = InjectedFileFault(FileOperation::status, path);
  if (fault == 0 && lstat(path, &status) != 0) fault = errno;
  // Returns before attributes is written: for a missing name the caller's word keeps its old
  // value.
  if (fault == ENOENT || fault == ENOTDIR) return PathKind::missing;
  if (fault != 0) CFileException::ThrowOsError(fault, path);
  if (attributes != nullptr) *attributes = AttributesFromMode(status.st_mode);
  if (S_ISREG(status.st_mode)) return PathKind::regularFile;
  if (S_ISDIR(status.st_mode)) return PathKind::directory;
  if (S_ISLNK(status.st_mode)) return PathKind::symbolicLink;
  return PathKind::other;
}
