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
#include "platform/core/win32/attribute_word.h"
#include "platform/core/win32/file_time.h"
#include "platform/core/win32/own_files.h"
#include "platform/win32/names_below.h"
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
// as exclusive does.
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

HANDLE FolderHandle(intptr_t folder) { return reinterpret_cast<HANDLE>(folder); }

// Empties the file open at handle when the mode asks for it; answers 0 or the error code.
DWORD TruncateFor(unsigned mode, HANDLE handle) {
  return Truncates(mode) && !SetEndOfFile(handle) ? GetLastError() : 0;
}

// Opens path as the user named it, links followed.
DWORD OpenByPath(const char* path, unsigned flags, HANDLE* handle) {
  const bool changes = (flags & kAccessBits) != CFile::modeRead || Truncates(flags);
  const bool exclusive = (flags & CFile::modeCreate) != 0 && (flags & CFile::modeCreateNew) != 0;
  if (changes && !exclusive && IsReadOnlyFile(path)) return ERROR_ACCESS_DENIED;
  // A handle is never inherited: a started process must not keep the file open.
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  *handle = CreateFileW(SystemPath(path).c_str(), AccessFor(flags), ShareFor(flags), &security,
                        DispositionFor(flags), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*handle == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD fault = TruncateFor(flags, *handle);
  if (fault != 0) CloseHandle(std::exchange(*handle, INVALID_HANDLE_VALUE));
  return fault;
}

ULONG NativeDispositionFor(unsigned mode) {
  switch (DispositionFor(mode)) {
    case CREATE_NEW:
      return FILE_CREATE;
    case OPEN_ALWAYS:
      return FILE_OPEN_IF;
    default:
      return FILE_OPEN;
  }
}

// TRUE when name inside folder, open at handle, is a reparse point: the handle says so on
// Windows; Wine tells a link to a folder only by the folder's record of the name.
bool IsReparsePoint(HANDLE folder, const std::wstring& name, HANDLE handle) {
  FileIdentity identity;
  DWORD attributes = 0;
  return !IdentityOf(handle, &identity) ||
         (identity.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
         (AttributesBelow(folder, name, &attributes) == 0 &&
          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

// Opens name inside the open folder; a reparse point there is refused, never followed.
DWORD OpenInFolder(HANDLE folder, const char* name, unsigned flags, HANDLE* handle) {
  const std::wstring wide = WideFromUtf8(name);
  const bool changes = (flags & kAccessBits) != CFile::modeRead || Truncates(flags);
  const bool exclusive = (flags & CFile::modeCreate) != 0 && (flags & CFile::modeCreateNew) != 0;
  DWORD attributes = 0;
  if (changes && !exclusive && AttributesBelow(folder, wide, &attributes) == 0 &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ==
          FILE_ATTRIBUTE_READONLY) {
    return ERROR_ACCESS_DENIED;
  }
  DWORD fault = OpenBelow(folder, wide, AccessFor(flags), ShareFor(flags),
                          NativeDispositionFor(flags), FILE_NON_DIRECTORY_FILE, handle);
  if (fault == ERROR_FILE_NOT_FOUND && AttributesBelow(folder, wide, &attributes) == 0) {
    // A folder opened as a file, as CreateFileW refuses one.
    fault = ERROR_ACCESS_DENIED;
  }
  if (fault == 0 && IsReparsePoint(folder, wide, *handle)) fault = ERROR_ACCESS_DENIED;
  if (fault == 0) fault = TruncateFor(flags, *handle);
  if (fault != 0 && *handle != INVALID_HANDLE_VALUE) {
    CloseHandle(std::exchange(*handle, INVALID_HANDLE_VALUE));
  }
  return fault;
}

// Opens the program's own file fullPath: the fresh file's creation inside folder, or the one
// handle it is held by, taken back from the table; its name is never looked up again.
DWORD OpenOwnFile(HANDLE folder, const char* name, const char* fullPath, unsigned flags,
                  HANDLE* handle) {
  if ((flags & CFile::modeCreate) != 0 && (flags & CFile::modeCreateNew) != 0) {
    if (folder == FolderHandle(CFile::hFileNull)) return ERROR_ACCESS_DENIED;
    return CreateOwnFile(folder, WideFromUtf8(name), fullPath, handle);
  }
  DWORD fault = 0;
  *handle = TakeOwnFileHandle(fullPath, &fault);
  if (*handle == INVALID_HANDLE_VALUE) return fault;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(*handle, start, nullptr, FILE_BEGIN)) fault = GetLastError();
  if (fault == 0) fault = TruncateFor(flags, *handle);
  if (fault != 0) ParkOwnFileHandle(fullPath, std::exchange(*handle, INVALID_HANDLE_VALUE));
  return fault;
}

// Renames the program's own file fullFrom, known inside folder (null: from nowhere, the names
// then being full native paths) as from, to to; replace as RenameByHandle takes it. The data go
// to the disk first when a regular file is replaced. Answers 0 or the Win32 error code.
DWORD RenameOwnFileAt(HANDLE folder, const char* fullFrom, const std::wstring& from,
                      const std::wstring& to, bool replace) {
  DWORD attributes = 0;
  const bool replacesFile =
      AttributesBelow(folder, to, &attributes) == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const DWORD fault = replacesFile ? Injected(FileOperation::sync, fullFrom) : 0;
  if (fault != 0) return fault;
  return RenameOwnFile(fullFrom, folder, from, to, replace, replacesFile);
}

}  // namespace

bool CFile::Open(const char* path, unsigned flags, CFileException* error) {
  return OpenRelative(hFileNull, true, path, path, CString(), flags, error);
}

bool CFile::OpenIn(const CFolder& folder, const char* name, unsigned flags, CFileException* error) {
  const CString path = folder.GetPath() + name;
  return OpenRelative(folder.m_hFolder, false, name, path, folder.GetFullPath() + name, flags,
                      error);
}

bool CFile::OpenRelative(intptr_t folder, bool followLink, const char* name, const char* path,
                         CString fullPath, unsigned flags, CFileException* error) {
  Abort();
  DWORD fault = Injected(FileOperation::open, path);
  // Every file here has a name from its creation on.
  if (fault == 0 && (flags & modeCreateUnnamed) != 0) fault = ERROR_NOT_SUPPORTED;
  if (fault == 0 && fullPath.IsEmpty() && !TryFullPath(path, fullPath)) fault = ERROR_INVALID_NAME;
  const bool ownFile = fault == 0 && IsOwnFile(fullPath);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (ownFile) {
    fault = OpenOwnFile(FolderHandle(folder), name, fullPath, flags, &handle);
  } else if (fault == 0 && *name == '\0') {
    // No name at all is the folder itself, which is no file to open.
    fault = ERROR_ACCESS_DENIED;
  } else if (fault == 0) {
    // The one path that is followed is a path the user named; inside an open folder nothing is.
    fault = followLink && folder == hFileNull
                ? OpenByPath(path, flags, &handle)
                : OpenInFolder(FolderHandle(folder), name, flags, &handle);
  }
  if (fault != 0) {
    StoreOpenFailure(error, static_cast<long>(fault), path);
    return false;
  }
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
  // The program's own file stays held until it is renamed or removed.
  if (ParkOwnFileHandle(m_strFilePath, SystemHandle(m_hFile))) return 0;
  return CloseHandle(SystemHandle(m_hFile)) ? 0 : static_cast<int>(GetLastError());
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
  DWORD fault = Injected(FileOperation::setStatus, m_strFilePath);
  const DWORD word = SystemAttributesFor(attributes);
  // The program's own file gets its word as it is renamed: a read-only file could not be removed.
  if (fault == 0 && SetOwnFileAttributes(m_strFilePath, word)) return true;
  FileIdentity identity;
  if (fault == 0 && !IdentityOf(SystemHandle(m_hFile), &identity)) fault = GetLastError();
  // A file that has the word already is left alone.
  const DWORD present = identity.attributes & (kSettableAttributes | FILE_ATTRIBUTE_NORMAL);
  if (fault == 0 && present != word) fault = GiveAttributeWord(SystemHandle(m_hFile), word);
  if (fault != 0) SetLastError(fault);
  return fault == 0;
}

void CFile::Rename(const char* from, const char* to) {
  DWORD fault = Injected(FileOperation::rename, from);
  CString fullFrom;
  CString fullTo;
  if (fault == 0 && (!TryFullPath(from, fullFrom) || !TryFullPath(to, fullTo))) {
    fault = ERROR_INVALID_NAME;
  }
  if (fault == 0 && IsOwnFile(fullFrom)) {
    // Both names as full native paths, found from no folder.
    fault = RenameOwnFileAt(nullptr, fullFrom, NativePath(fullFrom), NativePath(fullTo), true);
  } else if (fault == 0 && !MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Written through: the new name and the data reach the disk before the call returns.
    fault = GetLastError();
  }
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), from);
}

void CFile::RenameOpenFile(const CFolder& folder, const char* from, const char* to,
                           RenameMode mode) {
  // A file is renamed by its name, which an open handle that does not share deletion blocks.
  Close();
  RenameIn(folder, from, to, mode);
}

void CFile::Remove(const char* path) {
  DWORD fault = Injected(FileOperation::remove, path);
  // The program's own file goes by its handle; its name may hold something else by now.
  if (fault == 0 && RemoveOwnFile(path)) return;
  if (fault == 0 && !DeleteFileW(SystemPath(path).c_str())) fault = GetLastError();
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
}

void CFile::RenameIn(const CFolder& folder, const char* from, const char* to, RenameMode mode) {
  const CString fromPath = folder.GetFullPath() + from;
  DWORD fault = Injected(FileOperation::rename, fromPath);
  const HANDLE in = FolderHandle(folder.m_hFolder);
  const std::wstring fromName = WideFromUtf8(from);
  const std::wstring toName = WideFromUtf8(to);
  // Without replacing, the system refuses a name that holds a file (ERROR_ALREADY_EXISTS) in the
  // same step as the move.
  const bool replace = mode == replaceExisting;
  if (fault == 0 && IsOwnFile(fromPath)) {
    fault = RenameOwnFileAt(in, fromPath, fromName, toName, replace);
  } else if (fault == 0) {
    // Anything else in the folder is renamed by a handle of its own, not followed.
    HANDLE file = INVALID_HANDLE_VALUE;
    fault = OpenBelow(in, fromName, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      FILE_OPEN, 0, &file);
    if (fault == 0) {
      fault = RenameByHandle(file, in, toName, replace);
      CloseHandle(file);
    }
  }
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), fromPath);
}

void CFile::RemoveIn(const CFolder& folder, const char* name) {
  // Removing a file must work when memory has run out: the path is joined on the stack, and
  // the program's own file goes by its handle.
  static constexpr size_t kLongestPath = 32768;
  char path[kLongestPath];
  const int length = std::snprintf(path, sizeof path, "%s%s",
                                   static_cast<const char*>(folder.GetFullPath()), name);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
    CFileException::ThrowOsError(ERROR_FILENAME_EXCED_RANGE, folder.GetPath() + name);
  }
  DWORD fault = Injected(FileOperation::remove, path);
  if (fault == 0 && RemoveOwnFile(path)) return;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (fault == 0) {
    fault = OpenBelow(FolderHandle(folder.m_hFolder), WideFromUtf8(name), DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                      FILE_NON_DIRECTORY_FILE, &file);
  }
  if (fault == 0) {
    fault = MarkForRemoval(file, true);
    CloseHandle(file);
  }
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
}
