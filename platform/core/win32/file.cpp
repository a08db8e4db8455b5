// CFile over Win32 file handles: the raw calls behind its FileBuffer, the share modes of the
// mode word, and the file system's own operations.
#include "platform/core/file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/calendar_time.h"
#include "platform/core/fault_injection.h"
#include "platform/core/file_attributes.h"
#include "platform/core/folder.h"
#include "platform/core/path.h"
#include "platform/core/win32/file_time.h"
#include "platform/core/win32/own_files.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// WriteFile takes at most 4 GiB less one byte per call; pieces stay well below.
constexpr size_t kLargestPiece = 1 << 30;
constexpr unsigned kAccessBits = CFile::modeWrite | CFile::modeReadWrite;
constexpr unsigned kShareBits = 0x70;

HANDLE SystemHandle(CFile::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD AccessFor(unsigned mode) {
  switch (mode & kAccessBits) {
    case CFile::modeWrite:
      return GENERIC_WRITE;
    case CFile::modeReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

// What other openers may do while the file is open. The compatibility mode shares nothing,
// as exclusive does: a source that Zip reads is held against every other opener.
DWORD ShareFor(unsigned mode) {
  switch (mode & kShareBits) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      return 0;
  }
}

// A truncating create opens or creates and then empties the file: CREATE_ALWAYS would refuse a
// hidden or system file and reset the attributes of any other.
DWORD DispositionFor(unsigned mode) {
  if ((mode & CFile::modeCreate) == 0) return OPEN_EXISTING;
  if ((mode & CFile::modeCreateNew) != 0) return CREATE_NEW;
  return OPEN_ALWAYS;
}

bool Truncates(unsigned mode) {
  return (mode & CFile::modeCreate) != 0 && (mode & CFile::modeCreateNew) == 0 &&
         (mode & CFile::modeNoTruncate) == 0;
}

// The read-only attribute protects a file from writers whoever they are; some file systems
// (and Wine for an administrator) would let a writer through.
bool IsReadOnlyFile(const char* path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

DWORD Injected(FileOperation operation, const char* path) {
  return static_cast<DWORD>(InjectedFileFault(operation, path));
}

// Renames from to to as mode says. Without MOVEFILE_REPLACE_EXISTING the system refuses a
// name that holds a file (ERROR_ALREADY_EXISTS) in the same step as the move.
void MoveFileTo(const char* from, const char* to, CFile::RenameMode mode) {
  DWORD fault = Injected(FileOperation::rename, from);
  // Written through: the new name and the data reach the disk before the call returns.
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (mode == CFile::replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
  if (fault == 0 && !MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), flags)) {
    fault = GetLastError();
  }
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), from);
  ForgetOwnFile(from);
}

}  // namespace

bool CFile::Open(const char* path, unsigned flags, CFileException* error) {
  Abort();
  DWORD fault = Injected(FileOperation::open, path);
  const bool changes = (flags & kAccessBits) != modeRead || Truncates(flags);
  const bool exclusive = (flags & modeCreate) != 0 && (flags & modeCreateNew) != 0;
  if (fault == 0 && changes && !exclusive && IsReadOnlyFile(path)) fault = ERROR_ACCESS_DENIED;
  CString fullPath;
  if (fault == 0 && !TryFullPath(path, fullPath)) fault = ERROR_INVALID_NAME;
  const bool ownFile = fault == 0 && IsOwnFile(fullPath);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (fault == 0) {
    // A handle is never inherited: a started process must not keep the file open.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    // An interrupted program marks its own files for removal through the handles they are open
    // at, since nobody may delete them while they are open.
    const DWORD access = AccessFor(flags) | (ownFile ? DELETE : 0);
    handle = CreateFileW(SystemPath(path).c_str(), access, ShareFor(flags), &security,
                         DispositionFor(flags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fault = GetLastError();
  }
  if (fault == 0 && Truncates(flags) && !SetEndOfFile(handle)) fault = GetLastError();
  if (fault != 0) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    StoreOpenFailure(error, static_cast<long>(fault), path);
    return false;
  }
  if (ownFile) SetOwnFileHandle(fullPath, reinterpret_cast<Handle>(handle));
  Opened(reinterpret_cast<Handle>(handle), std::move(fullPath));
  return true;
}

const int CFile::kNotOpenError = ERROR_INVALID_HANDLE;

void CFile::WriteAll(const char* bytes, size_t count) const {
  while (count > 0) {
    DWORD fault = Injected(FileOperation::write, m_strFilePath);
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min(count, kLargestPiece));
    if (fault == 0 && !WriteFile(SystemHandle(m_hFile), bytes, piece, &written, nullptr)) {
      fault = GetLastError();
    }
    if (fault == 0 && written == 0) fault = ERROR_DISK_FULL;
    if (fault != 0) Fail(static_cast<int>(fault));
    bytes += written;
    count -= written;
  }
}

void CFile::WriteWhatGoes(const char* bytes, size_t count) const noexcept {
  // The buffer's bytes go in one call: they are far fewer than a piece.
  DWORD written = 0;
  WriteFile(SystemHandle(m_hFile), bytes, static_cast<DWORD>(std::min(count, kLargestPiece)),
            &written, nullptr);
}

size_t CFile::ReadOnce(char* bytes, size_t count) const {
  DWORD got = 0;
  const DWORD piece = static_cast<DWORD>(std::min(count, kLargestPiece));
  if (!ReadFile(SystemHandle(m_hFile), bytes, piece, &got, nullptr)) {
    Fail(static_cast<int>(GetLastError()));
  }
  return got;
}

void CFile::MoveBack(size_t count) const {
  LARGE_INTEGER distance{};
  distance.QuadPart = -static_cast<LONGLONG>(count);
  if (!SetFilePointerEx(SystemHandle(m_hFile), distance, nullptr, FILE_CURRENT)) {
    Fail(static_cast<int>(GetLastError()));
  }
}

uint64_t CFile::SeekSystem(int64_t offset, SeekPosition from) {
  const DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER result{};
  if (!SetFilePointerEx(SystemHandle(m_hFile), distance, &result, method)) {
    Fail(static_cast<int>(GetLastError()));
  }
  return static_cast<uint64_t>(result.QuadPart);
}

uint64_t CFile::GetLength() const {
  HandOn();
  const DWORD fault = Injected(FileOperation::length, m_strFilePath);
  if (fault != 0) Fail(static_cast<int>(fault));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(SystemHandle(m_hFile), &size)) Fail(static_cast<int>(GetLastError()));
  return static_cast<uint64_t>(size.QuadPart);
}

int CFile::CloseSystem() const noexcept {
  return CloseHandle(SystemHandle(m_hFile)) ? 0 : static_cast<int>(GetLastError());
}

bool CFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus();
  BY_HANDLE_FILE_INFORMATION info{};
  if (Injected(FileOperation::status, m_strFilePath) != 0 ||
      !GetFileInformationByHandle(SystemHandle(m_hFile), &info)) {
    return false;
  }
  status.m_ctime = TimeFromFileTime(info.ftCreationTime);
  status.m_mtime = TimeFromFileTime(info.ftLastWriteTime);
  status.m_atime = TimeFromFileTime(info.ftLastAccessTime);
  status.m_size = m_buffer.LengthAfterHandingOn(static_cast<uint64_t>(info.nFileSizeHigh) << 32 |
                                                info.nFileSizeLow);
  status.m_attribute = info.dwFileAttributes;
  status.m_szFullName = m_strFilePath;
  return true;
}

void CFile::SetTimes(const CFileStatus& status) {
  Flush();
  DWORD fault = Injected(FileOperation::setStatus, m_strFilePath);
  if (fault == 0 && m_hFile == hFileNull) fault = ERROR_INVALID_HANDLE;
  if (fault == 0) {
    const time_t now = CurrentTime();
    const FILETIME created = FileTimeFromTime(status.m_ctime, now);
    const FILETIME accessed = FileTimeFromTime(status.m_atime, now);
    const FILETIME written = FileTimeFromTime(status.m_mtime, now);
    if (!SetFileTime(SystemHandle(m_hFile), &created, &accessed, &written)) {
      fault = GetLastError();
    }
  }
  if (fault != 0) Fail(static_cast<int>(fault));
}

bool CFile::SetAttributes(uint32_t attributes) {
  if (m_hFile == hFileNull) return false;
  return SetFileAttributes(m_strFilePath, attributes);
}

void CFile::Rename(const char* from, const char* to) { MoveFileTo(from, to, replaceExisting); }

void CFile::RenameIn(const CFolder& folder, const char* from, const char* to, RenameMode mode) {
  MoveFileTo(folder.GetFullPath() + from, folder.GetFullPath() + to, mode);
}

void CFile::Remove(const char* path) {
  DWORD fault = Injected(FileOperation::remove, path);
  if (fault == 0) ForgetOwnFile(path);
  if (fault == 0 && !DeleteFileW(SystemPath(path).c_str())) fault = GetLastError();
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
}

bool CFile::OpenIn(const CFolder& folder, const char* name, unsigned flags, CFileException* error) {
  return Open(folder.GetPath() + name, flags, error);
}

void CFile::RemoveIn(const CFolder& folder, const char* name) {
  // Removing a file must work when memory has run out: the path is joined on the stack.
  static constexpr size_t kLongestPath = 32768;
  char path[kLongestPath];
  const int length = std::snprintf(path, sizeof path, "%s%s",
                                   static_cast<const char*>(folder.GetFullPath()), name);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
    CFileException::ThrowOsError(ERROR_FILENAME_EXCED_RANGE, folder.GetPath() + name);
  }
  Remove(path);
}
