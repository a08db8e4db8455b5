// The kind of a path's last component through fstatat, which does not follow it.
#include "platform/core/path_kind.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/fault_injection.h"
#include "platform/core/file_attributes.h"
#include "platform/core/file_exception.h"
#include "platform/core/folder.h"
#include "platform/core/posix/attribute_word.h"

namespace {

// The kind of name in folder, whose path is path.
PathKind KindRelative(int folder, const char* name, const char* path, uint32_t* attributes) {
  struct stat status {};
  // A nonzero injected fault skips fstatat and is then handled just like an errno from it.
  int fault = InjectedFileFault(FileOperation::status, path);
  if (fault == 0 && fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) fault = errno;
  // ENOTDIR comes when an earlier component is no folder, as in "a.txt/b" with a.txt a regular
  // file; nothing can stand there, so it counts as missing, and attributes stays unwritten.
  if (fault == ENOENT || fault == ENOTDIR) return PathKind::missing;
  if (fault != 0) CFileException::ThrowOsError(fault, path);
  if (attributes != nullptr) *attributes = AttributesFromMode(status.st_mode);
  if (S_ISREG(status.st_mode)) return PathKind::regularFile;
  if (S_ISDIR(status.st_mode)) return PathKind::directory;
  if (S_ISLNK(status.st_mode)) return PathKind::symbolicLink;
  return PathKind::other;
}

}  // namespace

PathKind GetPathKind(const char* path, uint32_t* attributes) {
  return KindRelative(AT_FDCWD, path, path, attributes);
}

PathKind GetPathKindIn(const CFolder& folder, const char* name, uint32_t* attributes) {
  // The joined path serves only fault injection and the exception; the lookup goes by the open
  // handle, so it stays in that folder even if the folder is renamed.
  const CString path = folder.GetPath() + name;
  return KindRelative(static_cast<int>(folder.m_hFolder), name, path, attributes);
}
