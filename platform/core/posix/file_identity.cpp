// What an open POSIX descriptor itself tells and gives: a second descriptor on the same file, and
// the file's identity, size and times from fstat.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"

namespace {

int64_t Nanoseconds(const struct timespec& time) {
  constexpr int64_t kPerSecond = 1'000'000'000;
  return static_cast<int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

}  // namespace

void CFile::Duplicate(CFile& copy) const {
  // The path is copied first: memory that runs out then leaves no descriptor open.
  CString path = m_strFilePath;
  int fault = InjectedFileFault(FileOperation::open, path);
  int descriptor = -1;
  if (fault == 0 && m_hFile == hFileNull) fault = EBADF;
  if (fault == 0) {
    descriptor = ::fcntl(static_cast<int>(m_hFile), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) fault = errno;
  }
  if (fault != 0) CFileException::ThrowOsError(fault, path);
  copy.Abort();
  copy.Opened(descriptor, std::move(path));
}

void CFile::GetVersion(CFileVersion& version) const {
  int fault = InjectedFileFault(FileOperation::status, m_strFilePath);
  struct stat status {};
  if (fault == 0 && fstat(static_cast<int>(m_hFile), &status) != 0) fault = errno;
  if (fault != 0) Fail(fault);
  version.volume = static_cast<uint64_t>(status.st_dev);
  version.index = static_cast<uint64_t>(status.st_ino);
  version.size = static_cast<uint64_t>(status.st_size);
  version.written = Nanoseconds(status.st_mtim);
  version.changed = Nanoseconds(status.st_ctim);
}
