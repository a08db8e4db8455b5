// The names the Zip command derives from a file's path.
#include "app/commands/archive_naming.h"

#include <string>

#include "platform/core/path.h"

CString ArchivePathFor(const CString& path) {
  // The '.' is looked for in the file name only: a dot in a folder name must not move the
  // archive into another folder.
  const int nameStart = FindLastSeparator(path) + 1;
  const int dot = path.Find('.', nameStart);
  return (dot < 0 ? path : path.Left(dot)) + ".zip";
}

CString NumberedArchivePath(const CString& archivePath, int number) {
  const CString base = archivePath.Left(archivePath.GetLength() - 4);
  return base + " (" + CString(std::to_string(number)) + ").zip";
}

CString EntryNameFor(const CString& path) { return NameOf(path); }
