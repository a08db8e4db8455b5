// ZipWriteEntry: the state of the entry CZipWriter is writing, with its deflate stream and the
// output buffer that every entry of the writer shares.
#pragma once

#include <zlib.h>

#include <cstdint>

// The state of the entry being written.
struct ZipWriteEntry {
  static constexpr uint32_t kOutBufferSize = 16384;

  // Allocates outBuffer; throws CMemoryException when it cannot.
  ZipWriteEntry();
  // Frees a held centralHeader, then outBuffer.
  ~ZipWriteEntry();
  ZipWriteEntry(const ZipWriteEntry&) = delete;
  ZipWriteEntry& operator=(const ZipWriteEntry&) = delete;

  z_stream stream;
  uint32_t pendingBytes;
  uint64_t localHeaderOffset;
  unsigned char* centralHeader;
  uint32_t centralHeaderSize;
  uint32_t nameLength;
  // The local header holds Zip64 markers and a Zip64 field for both sizes, which CloseEntry
  // patches.
  bool largeEntry;
  uint32_t flag;
  uint32_t method;
  unsigned char* outBuffer;
  uint32_t dosDate;
  uint32_t crc;
  // TRUE once the entry takes deflate data made by the caller (WriteDeflatedEntryData): its
  // stream then only counts, and CloseEntry finishes no deflate of its own.
  bool deflatedByCaller;
};
