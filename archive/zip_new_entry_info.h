// ZipNewEntryInfo: the time and attributes a caller supplies for a new entry of CZipWriter,
// and whether the entry needs room for 64-bit sizes.
#pragma once

#include <cstdint>
#include <ctime>

// What a caller supplies for a new entry.
struct ZipNewEntryInfo {
  // modTime the present moment, largeEntry FALSE, every other field 0. Raises nothing.
  ZipNewEntryInfo();

  time_t modTime;         // modification time of the entry
  uint32_t dosDate;       // DOS date/time to store; 0: derive it from modTime
  uint32_t internalAttr;  // internal file attributes; the low 16 bits are stored
  uint32_t externalAttr;  // external file attributes, stored whole
  // TRUE when the entry's data, compressed or not, may reach 4 GiB: its local header then holds
  // Zip64 markers and a Zip64 field with room for 64-bit sizes. FALSE caps both sizes below
  // 0xFFFFFFFF. LargeEntryData tells which a source of a known length needs.
  bool largeEntry;
};

// TRUE when an entry of uncompressedSize bytes needs a ZipNewEntryInfo with largeEntry: its
// size, or the most that deflate can make of it, does not fit a 32-bit size field. Raises
// nothing.
bool LargeEntryData(uint64_t uncompressedSize);
