// OpenFileOrThrow and OpenFileInOrThrow: CFile::Open and CFile::OpenIn with their failure thrown.
#include "platform/core/open_file.h"

namespace {

// Runs open, which stores a failure in the prepared exception it is given, and throws that.
template <typename Open>
void OpenOrThrow(Open open) {
  CFileException* error = new CFileException(CFileException::none, -1, nullptr);
  bool opened = false;
  try {
    opened = open(error);
  } catch (...) {
    error->Delete();
    throw;
  }
  if (!opened) throw error;
  error->Delete();
}

}  // namespace

void OpenFileOrThrow(CFile& file, const char* path, unsigned flags) {
  OpenOrThrow([&](CFileException* error) { return file.Open(path, flags, error); });
}

void OpenFileInOrThrow(CFile& file, const CFolder& folder, const char* name, unsigned flags) {
  OpenOrThrow([&](CFileException* error) { return file.OpenIn(folder, name, flags, error); });
}
