// FolderOf, the drive and the folder of SplitPath together, and NameOf, what follows them.
#include "platform/core/path.h"

CString FolderOf(const char* path) {
  CString drive;
  CString folder;
  SplitPath(path, &drive, &folder);
  return folder.IsEmpty() ? CString() : drive + folder;
}

CString NameOf(const CString& path) { return path.Mid(FindLastSeparator(path) + 1); }
