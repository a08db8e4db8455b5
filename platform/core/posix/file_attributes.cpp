// Attribute words from and to POSIX modes.
#include "platform/core/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/fault_injection.h"
#include "platform/core/posix/attribute_word.h"
#include "platform/core/posix/own_files.h"

uint32_t AttributesFromMode(mode_t mode) {
  uint32_t attributes = S_ISDIR(mode) ? kFileAttributeDirectory : kFileAttributeArchive;
  if ((mode & S_IWUSR) == 0) attributes |= kFileAttributeReadOnly;
  return attributes;
}

namespace {

// An injected fault leaves its errno behind as a real failure would, for callers that report it.
bool Injected(FileOperation operation, const char* path) {
  const int fault = InjectedFileFault(operation, path);
  if (fault != 0) errno = fault;
  return fault != 0;
}

}  // namespace

uint32_t GetFileAttributes(const char* path) {
  struct stat status {};
  if (Injected(FileOperation::status, path) || stat(path, &status) != 0) {
    return kInvalidFileAttributes;
  }
  return AttributesFromMode(status.st_mode);
}

namespace {

// TRUE when mode's type bits name a file type (or none): not a word of other bits.
bool NamesAFileType(mode_t mode) {
  switch (mode & S_IFMT) {
    case 0:
    case S_IFIFO:
    case S_IFCHR:
    case S_IFDIR:
    case S_IFBLK:
    case S_IFREG:
    case S_IFLNK:
    case S_IFSOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t PermissionsFor(uint32_t attributes, uint32_t start, uint32_t umask) {
  const mode_t unixMode = static_cast<mode_t>(attributes >> 16);
  uint32_t permissions = start & 0777;
  // The type bits say what the file was where it was stored (a pipe, a device, a socket): the
  // file made here is a regular one whatever they say, and takes the permission bits alone.
  if (unixMode != 0 && NamesAFileType(unixMode)) {
    permissions = unixMode & 0777 & ~umask;
  } else if ((attributes & kFileAttributeReadOnly) == 0) {
    permissions |= S_IWUSR;
  }
  if ((attributes & kFileAttributeReadOnly) != 0) permissions &= ~0222u;
  return permissions;
}

bool SetFileAttributes(const char* path, uint32_t attributes) {
  struct stat status {};
  if (Injected(FileOperation::setStatus, path) || stat(path, &status) != 0) return false;
  const mode_t permissions =
      static_cast<mode_t>(PermissionsFor(attributes, status.st_mode, ProcessUmask()));
  // A file that has the permissions already is left alone: one system call less, and no
  // failure on a file that may not be changed but needs no change.
  if ((status.st_mode & 07777) == permissions) return true;
  return chmod(path, permissions) == 0;
}
