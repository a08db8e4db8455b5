// The causes of Win32 error codes.
#include <string>

#include "platform/core/file_exception.h"
#include "platform/core/memory.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// Judges only the text up to the last slash or backslash, so the file itself need not exist:
// "data\sub\a.txt" asks about "data\sub\". A null path or a bare name has no separator and counts
// as found.
bool FolderExists(const char* path) {
  std::string folder(path != nullptr ? path : "");
  const size_t separator = folder.find_last_of("/\\");
  if (separator == std::string::npos) return true;  // the current directory
  // The separator stays in the text: "\a.txt" must leave "\", the root, and not an empty name.
  folder.resize(separator + 1);
  const DWORD attributes = GetFileAttributesW(SystemPath(folder.c_str()).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Memory running out while the folder's name is built arrives as CMemoryException, as
// everywhere in the platform.
bool FolderOfPathExists(const char* path) {
  return WithMemoryException([path] { return FolderExists(path); });
}

}  // namespace

int CFileException::CauseFromOsError(long error, const char* path) {
  switch (error) {
    case ERROR_SUCCESS:
      return none;
    // The disk is asked again here, after the failure, so the cause reflects the folder as it is
    // now; a null path gives fileNotFound.
    case ERROR_FILE_NOT_FOUND:
      return FolderOfPathExists(path) ? fileNotFound : badPath;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    // A name already taken shares its cause with a plain refusal; IsNameTaken tells them apart by
    // the error code.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_NOT_READY:
      return accessDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
      return badSeek;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
      return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

void CFileException::ThrowAccessDenied(const char* path, bool /*folder*/) {
  throw new CFileException(accessDenied, ERROR_ACCESS_DENIED, path);
}

// Reads the system's code because m_cause is accessDenied for write protection and other refusals
// too.
bool CFileException::IsNameTaken() const {
  return m_lOsError == ERROR_ALREADY_EXISTS || m_lOsError == ERROR_FILE_EXISTS;
}

// A reparse point that is refused carries the error Win32 gives for one it cannot follow.
bool CFileException::IsLinkRefusal() const {
  // CauseFromOsError has no case for this code and would answer genericException, so both tests
  // hold only when accessDenied was set separately.
  return m_cause == accessDenied && m_lOsError == ERROR_CANT_ACCESS_FILE;
}

// Looks the path up when called, not when the error arose. An empty name, or a path whose
// attributes cannot be read, answers false.
bool CFileException::IsFolderRefusal() const {
  if (m_cause != accessDenied || m_strFileName.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesW(SystemPath(m_strFileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
