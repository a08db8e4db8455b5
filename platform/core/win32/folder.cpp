// CFolder on Win32: no handle is held, names in the folder are reached by path. Open checks
// each folder on the way, and refuses one that is a reparse point (a symbolic link or a
// junction); what a folder becomes after that check is not guarded here.
#include "platform/core/folder.h"

#include <utility>

#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/win32/windows_api.h"

CFolder::~CFolder() = default;

void CFolder::Open(const CString& base, const CString& below) {
  CString path = base;
  // Each pass looks at one more folder of below, whose path path is then.
  for (int start = 0; start < below.GetLength();) {
    int end = start;
    while (end < below.GetLength() && !IsPathSeparator(below.GetAt(end))) ++end;
    const CString name = below.Left(end).Mid(start);
    const CString folder = path + name;
    // The separator stays as below has it, so that the path is base + below.
    path += below.Left(end + 1).Mid(start);
    start = end + 1;
    if (name.IsEmpty()) continue;
    switch (GetPathKind(folder)) {
      case PathKind::directory:
        break;
      case PathKind::symbolicLink:
        throw new CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path);
      default:
        throw new CFileException(CFileException::badPath, ERROR_PATH_NOT_FOUND, path);
    }
  }
  CString fullPath = FullPath(path.IsEmpty() ? "." : static_cast<const char*>(path));
  if (!IsPathSeparator(fullPath.GetAt(fullPath.GetLength() - 1))) fullPath += "\\";
  m_strPath = std::move(path);
  m_strFullPath = std::move(fullPath);
}
