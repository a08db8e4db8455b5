// Writes archives through CZipWriter from a list of entries, for the writer's tests and the
// interop tests that hand the result to peer tools.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "archive/zip_writer.h"
#include "tests/support/scratch_folder.h"

// One entry as a test wants it written.
struct EntrySpec {
  std::string name{};
  std::string data{};
  int level = 9;
  std::string comment{};
  std::string localExtra{};
  std::string globalExtra{};
  uint32_t dosDate = 0x285D6DAF;  // 29 February 2000 13:45:30
  uint32_t internalAttr = 0;
  uint32_t externalAttr = 0x20;  // archive
};

// Opens spec's entry in writer and feeds its data in pieces of piece bytes.
inline void WriteEntry(CZipWriter& writer, const EntrySpec& spec, size_t piece = 2048) {
  ZipNewEntryInfo info;
  info.dosDate = spec.dosDate;
  info.internalAttr = spec.internalAttr;
  info.externalAttr = spec.externalAttr;
  writer.OpenEntry(spec.name, &info, spec.level, spec.comment, spec.localExtra.data(),
                   static_cast<unsigned>(spec.localExtra.size()), spec.globalExtra.data(),
                   static_cast<unsigned>(spec.globalExtra.size()), Z_DEFLATED);
  for (size_t offset = 0; offset < spec.data.size(); offset += piece) {
    const size_t count = std::min(piece, spec.data.size() - offset);
    writer.WriteEntryData(spec.data.data() + offset, static_cast<unsigned>(count));
  }
}

// Writes entries to a new archive at path (or appends them to the file there), closes it with
// comment, and returns the whole file.
inline std::string WriteArchive(const std::string& path, const std::vector<EntrySpec>& entries,
                                const std::string& comment = "", bool append = false) {
  CZipWriter writer(path.c_str(), append);
  for (const EntrySpec& entry : entries) {
    WriteEntry(writer, entry);
    writer.CloseEntry();
  }
  writer.Close(comment);
  return ReadFileBytes(path);
}
