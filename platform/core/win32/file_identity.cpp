// What an open Win32 handle itself tells and gives: a second handle on the same file, and the
// file's identity, size and times from the handle's information.
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/win32/windows_api.h"

namespace {

int64_t Ticks(const LARGE_INTEGER& time) { return time.QuadPart; }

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

void CFile::GetVersion(CFileVersion& version) const {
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
  version.size = static_cast<uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  version.written = Ticks(times.LastWriteTime);
  version.changed = Ticks(times.ChangeTime);
}
