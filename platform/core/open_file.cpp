// OpenFileOrThrow: CFile::Open with its failure thrown.
#include "platform/core/open_file.h"

void OpenFileOrThrow(CFile& file, const char* path, unsigned flags) {
  CFileException* error = new CFileException(CFileException::none, -1, nullptr);
  bool opened = false;
  try {
    opened = file.Open(path, flags, error);
  } catch (...) {
    error->Delete();
    throw;
  }
  if (!opened) throw error;
  error->Delete();
}
