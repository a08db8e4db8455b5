// What an open POSIX descriptor itself tells and gives: a second descriptor on the same file, and
// the file's identity, size, times and mode from fstat.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/posix/attribute_word.h"

namespace {

int64_t Nanoseconds(const struct timespec& time) {
  constexpr int64_t kPerSecond = 1'000'000'000;
  return static_cast<int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

// The status of the file at path that fstat described as info, length being its length with
// the bytes still in its write buffer.
void FillStatus(CFileStatus& status, const struct stat& info, uint64_t length,
                const CString& path) {
  status.m_ctime = info.st_ctime;
  status.m_mtime = info.st_mtime;
  status.m_atime = info.st_atime;
  status.m_size = length;
  status.m_attribute = AttributesFromMode(info.st_mode);
  status.m_mode = static_cast<uint32_t>(info.st_mode) & 0xFFFF;
  status.m_szFullName = path;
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

bool CFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus();
  struct stat info {};
  if (InjectedFileFault(FileOperation::status, m_strFilePath) != 0 ||
      fstat(static_cast<int>(m_hFile), &info) != 0) {
    return false;
  }
  FillStatus(status, info, m_buffer.LengthAfterHandingOn(static_cast<uint64_t>(info.st_size)),
             m_strFilePath);
  return true;
}

void CFile::GetVersion(CFileVersion& version, CFileStatus* status) const {
  int fault = InjectedFileFault(FileOperation::status, m_strFilePath);
  struct stat info {};
  if (fault == 0 && fstat(static_cast<int>(m_hFile), &info) != 0) fault = errno;
  if (fault != 0) Fail(fault);
  version.volume = static_cast<uint64_t>(info.st_dev);
  version.index = static_cast<uint64_t>(info.st_ino);
  version.size = static_cast<uint64_t>(info.st_size);
  version.written = Nanoseconds(info.st_mtim);
  version.changed = Nanoseconds(info.st_ctim);
  if (status != nullptr) {
    *status = CFileStatus();
    FillStatus(*status, info, m_buffer.LengthAfterHandingOn(version.size), m_strFilePath);
  }
}
