// The kind of a path's last component through its attribute word: a reparse point (a
// symbolic link or a junction) is reported as a link and never looked through.
#include "platform/core/path_kind.h"

#include "platform/core/fault_injection.h"
#include "platform/core/file_exception.h"
#include "platform/core/folder.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

PathKind GetPathKind(const char* path, uint32_t* attributes) {
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::status, path));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (fault == 0 && !GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
    fault = GetLastError();
  }
  if (fault == ERROR_FILE_NOT_FOUND || fault == ERROR_PATH_NOT_FOUND) return PathKind::missing;
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), path);
  if (attributes != nullptr) *attributes = data.dwFileAttributes;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::symbolicLink;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::directory;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::other;
  return PathKind::regularFile;
}

PathKind GetPathKindIn(const CFolder& folder, const char* name, uint32_t* attributes) {
  return GetPathKind(folder.GetPath() + name, attributes);
}
