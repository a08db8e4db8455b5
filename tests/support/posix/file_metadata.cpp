// File times and permission bits for tests, through stat, utimensat and chmod.
#include "tests/support/file_metadata.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

namespace {

// Follows symbolic links, as stat does, so the readers below describe the link's target.
struct stat StatusOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  return status;
}

}  // namespace

void SetModificationTime(const std::string& path, time_t time) {
  // Access time comes first, then modification time; both get whole seconds.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + path);
  }
}

time_t ModificationTime(const std::string& path) { return StatusOf(path).st_mtime; }
time_t AccessTime(const std::string& path) { return StatusOf(path).st_atime; }
// Keeps set-user-ID, set-group-ID and sticky besides the nine permission bits: 0100644 gives 0644.
uint32_t PermissionBits(const std::string& path) { return StatusOf(path).st_mode & 07777; }

// The file type stays in: a regular file with 0644 gives 0100644.
uint32_t UnixMode(const std::string& path) { return StatusOf(path).st_mode & 0xFFFF; }

void MakeReadOnly(const std::string& path) {
  if (chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot chmod " + path);
}
