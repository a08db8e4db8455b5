// Writes archives through CZipWriter from a list of entries, for the writer's tests and the
// interop tests that hand the result to peer tools.
#pragma once

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "archive/zip_writer.h"
#include "tests/support/scratch_folder.h"

// One entry as a test wants it written.
struct EntryToWrite {
  std::string name{};
  std::string data{};
  int level = 9;
  std::string comment{};
  std::string localExtra{};
  std::string globalExtra{};
  uint32_t dosDate = 0x285D6DAF;  // 29 February 2000 13:45:30
  time_t modTime = 951831930;     // 29 February 2000 13:45:30 UTC, used when dosDate is 0
  uint32_t internalAttr = 0;
  uint32_t externalAttr = 0x20;  // archive
  bool largeEntry = false;
};

// Opens entry in writer and feeds its data in pieces of piece bytes.
inline void WriteEntry(CZipWriter& writer, const EntryToWrite& entry, size_t piece = 2048) {
  ZipNewEntryInfo info;
  info.modTime = entry.modTime;
  info.dosDate = entry.dosDate;
  info.internalAttr = entry.internalAttr;
  info.externalAttr = entry.externalAttr;
  info.largeEntry = entry.largeEntry;
  writer.OpenEntry(entry.name, &info, entry.level, entry.comment, entry.localExtra.data(),
                   static_cast<unsigned>(entry.localExtra.size()), entry.globalExtra.data(),
                   static_cast<unsigned>(entry.globalExtra.size()), Z_DEFLATED);
  for (size_t offset = 0; offset < entry.data.size(); offset += piece) {
    const size_t count = std::min(piece, entry.data.size() - offset);
    writer.WriteEntryData(entry.data.data() + offset, static_cast<unsigned>(count));
  }
}

// Writes entries to a new archive at path (or appends them to the file there), closes it with
// comment, and returns the whole file.
inline std::string WriteArchive(const std::string& path, const std::vector<EntryToWrite>& entries,
                                const std::string& comment = "", bool append = false) {
  CZipWriter writer(path.c_str(), append);
  for (const EntryToWrite& entry : entries) {
    WriteEntry(writer, entry);
    writer.CloseEntry();
  }
  writer.Close(comment);
  return ReadFileBytes(path);
}
