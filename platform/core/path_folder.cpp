// FolderOf: the drive and the folder of SplitPath together.
#include "platform/core/path.h"

CString FolderOf(const char* path) {
  CString drive;
  CString folder;
  SplitPath(path, &drive, &folder);
  return folder.IsEmpty() ? CString() : drive + folder;
}
