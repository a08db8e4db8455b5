// The kind of a path's last component through its attribute word: a reparse point (a
// symbolic link or a junction) is reported as a link and never looked through.
#include "platform/core/path_kind.h"

#include "platform/core/fault_injection.h"
#include "platform/core/file_exception.h"
#include "platform/core/folder.h"
#include "platform/win32/names_below.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// The kind that the attribute word of a name, found with fault (0, or the Win32 error code of
// the query), gives; other faults throw with path.
PathKind KindOf(DWORD fault, DWORD word, const char* path, uint32_t* attributes) {
  if (fault == ERROR_FILE_NOT_FOUND || fault == ERROR_PATH_NOT_FOUND) return PathKind::missing;
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
  if (attributes != nullptr) *attributes = word;
  if ((word & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::symbolicLink;
  if ((word & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::directory;
  if ((word & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::other;
  return PathKind::regularFile;
}

}  // namespace

PathKind GetPathKind(const char* path, uint32_t* attributes) {
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::status, path));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (fault == 0 && !GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
    fault = GetLastError();
  }
  return KindOf(fault, data.dwFileAttributes, path, attributes);
}

PathKind GetPathKindIn(const CFolder& folder, const char* name, uint32_t* attributes) {
  const CString path = folder.GetPath() + name;
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::status, path));
  DWORD word = 0;
  if (fault == 0) {
    fault = AttributesBelow(reinterpret_cast<HANDLE>(folder.m_hFolder), WideFromUtf8(name), &word);
  }
  return KindOf(fault, word, path, attributes);
}
