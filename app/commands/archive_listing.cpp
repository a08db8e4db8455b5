// The List command over CZipReader's walk.
#include "app/commands/archive_listing.h"

#include "archive/zip_reader.h"
#include "platform/core/memory.h"

// Walks the central directory with one reader, copying each entry's name, sizes and time into a
// list that keeps the walk's order.
std::vector<ListedEntry> ListArchive(const CString& archivePath) {
  CZipReader reader(archivePath);
  std::vector<ListedEntry> entries;
  // The reader already stands on the first entry, so the body runs before any step.
  do {
    ZipEntryInfo info{};
    reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    ListedEntry entry;
    entry.name = reader.GetEntryName();
    entry.size = info.uncompressedSize;
    entry.compressedSize = info.compressedSize;
    entry.modTime = info.modTime;
    WithMemoryException([&] { entries.push_back(entry); });
  } while (reader.GoToNextEntry());
  return entries;
}
