// Attribute words from and to POSIX modes.
#include "platform/core/file_attributes.h"
#include "platform/core/mode_attributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/fault_injection.h"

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

bool SetFileAttributes(const char* path, uint32_t attributes) {
  struct stat status {};
  if (Injected(FileOperation::setStatus, path) || stat(path, &status) != 0) return false;
  const mode_t unixMode = static_cast<mode_t>(attributes >> 16);
  mode_t permissions = status.st_mode & 0777;
  if (S_ISREG(unixMode)) {
    permissions = unixMode & 0777;
  } else if ((attributes & kFileAttributeReadOnly) == 0) {
    permissions |= S_IWUSR;
  }
  if ((attributes & kFileAttributeReadOnly) != 0) permissions &= static_cast<mode_t>(~0222);
  // A file that has the permissions already is left alone: one system call less for most
  // extracted files, and no failure on a file that may not be changed but needs no change.
  if ((status.st_mode & 07777) == permissions) return true;
  return chmod(path, permissions) == 0;
}
