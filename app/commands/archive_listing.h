// The List command: what an archive holds, entry by entry, read from its central directory
// alone.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/core/narrow_string.h"

// One entry as a listing shows it.
struct ListedEntry {
  CString name;  // as stored
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  time_t modTime = -1;  // the invalid time when the stored date gives none
};

// Every entry of the archive at archivePath, in the order of its central directory; no entry's
// data is read. Throws CFileException for an archive that cannot be opened or read, CZipException
// (badZipFile, naming the archive) for one that is not an archive or whose directory is damaged
// (see CZipReader::GoToNextEntry), noEntries for one that holds none, and CMemoryException.
std::vector<ListedEntry> ListArchive(const CString& archivePath);
