// What an open Win32 handle itself tells and gives: a second handle on the same file, and the
// file's identity, size, times and attribute word from the handle's information.
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/win32/file_time.h"
#include "platform/win32/windows_api.h"

namespace {

int64_t Ticks(const LARGE_INTEGER& time) { return time.QuadPart; }

uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return static_cast<uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
}

// The status of the file at path that the system described as information, length being its
// length with the bytes still in its write buffer.
void FillStatus(CFileStatus& status, const BY_HANDLE_FILE_INFORMATION& information, uint64_t length,
                const CString& path) {
  status.m_ctime = TimeFromFileTime(information.ftCreationTime);
  status.m_mtime = TimeFromFileTime(information.ftLastWriteTime);
  status.m_atime = TimeFromFileTime(information.ftLastAccessTime);
  status.m_size = length;
  status.m_attribute = information.dwFileAttributes;
  status.m_szFullName = path;
}

}  // namespace

void CFile::Duplicate(CFile& copy) const {
  // The path is copied first: memory that runs out then leaves no handle open.
  CString path = m_strFilePath;
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::open, path));
  HANDLE handle = nullptr;
  if (fault == 0 && m_hFile == hFileNull) fault = ERROR_INVALID_HANDLE;
  if (fault == 0 &&
      !DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(m_hFile), GetCurrentProcess(),
                       &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    fault = GetLastError();
  }
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
  copy.Abort();
  copy.Opened(reinterpret_cast<Handle>(handle), std::move(path));
}

bool CFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus();
  BY_HANDLE_FILE_INFORMATION information{};
  if (InjectedFileFault(FileOperation::status, m_strFilePath) != 0 ||
      !GetFileInformationByHandle(reinterpret_cast<HANDLE>(m_hFile), &information)) {
    return false;
  }
  FillStatus(status, information, m_buffer.LengthAfterHandingOn(SizeOf(information)),
             m_strFilePath);
  return true;
}

void CFile::GetVersion(CFileVersion& version, CFileStatus* status) const {
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::status, m_strFilePath));
  const HANDLE handle = reinterpret_cast<HANDLE>(m_hFile);
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  if (fault == 0 && (!GetFileInformationByHandle(handle, &information) ||
                     !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))) {
    fault = GetLastError();
  }
  if (fault != 0) Fail(static_cast<int>(fault));
  version.volume = information.dwVolumeSerialNumber;
  version.index =
      static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  version.size = SizeOf(information);
  version.written = Ticks(times.LastWriteTime);
  version.changed = Ticks(times.ChangeTime);
  if (status != nullptr) {
    *status = CFileStatus();
    FillStatus(*status, information, m_buffer.LengthAfterHandingOn(version.size), m_strFilePath);
  }
}
