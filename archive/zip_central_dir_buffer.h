// ZipCentralDirBuffer: the central directory that CZipWriter collects in memory while it writes
// the entries, written out behind them when the archive is closed.
#pragma once

#include <cstdint>

#include "platform/core/file.h"

// One block of the central directory being built.
struct ZipCentralDirBlock {
  ZipCentralDirBlock* next;
  uint32_t freeBytes;
  uint32_t usedBytes;
  unsigned char* data;  // kBlockSize bytes
};

// The central directory collected in memory: a chain of fixed-size blocks in which bytes once
// stored never move.
class ZipCentralDirBuffer {
 public:
  static constexpr uint32_t kBlockSize = 4080;

  // An empty directory, no block yet. Raises nothing.
  ZipCentralDirBuffer();
  // Frees every block and its data.
  ~ZipCentralDirBuffer();
  ZipCentralDirBuffer(const ZipCentralDirBuffer&) = delete;
  ZipCentralDirBuffer& operator=(const ZipCentralDirBuffer&) = delete;

  // Copies size bytes behind what is stored; the first call creates a block even for 0 bytes.
  // Throws CMemoryException when a block cannot be had; bytes copied before stay stored.
  void Append(const void* data, uint32_t size);
  // Writes the stored bytes to file at its position, one write per block that holds bytes, and
  // returns their count. A failed write throws CFileException and changes nothing here.
  uint64_t WriteTo(CFile& file) const;

  ZipCentralDirBlock* first;
  ZipCentralDirBlock* last;
};
