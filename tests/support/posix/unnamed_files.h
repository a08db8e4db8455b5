// Whether a folder's file system makes files without a name (O_TMPFILE), which the program's
// temporary files are where it can: tests of what such a file guarantees run only there.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

inline bool FolderTakesUnnamedFiles(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}
