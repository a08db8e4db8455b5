// The records CZipReader keeps for itself: the state of the entry open for reading and what
// the records at the end of an archive say about its central directory.
#pragma once

#include <zlib.h>

#include <cstdint>

// The state of the one entry open for reading.
struct ZipReadEntry {
  // A stored entry is copied through a window of this size.
  static constexpr uint32_t kInputBufferSize = 16384;
  // A deflated entry is read in pieces of up to this size and inflated ahead into up to
  // kOutputBufferSize of room, then served from there. zlib's fast loop needs 258 bytes of
  // output room, so output steps of the callers' 2048 bytes would send the last part of every
  // step through its slow path; and every inflate call ends by copying up to 32 KiB of its
  // output into zlib's window, so each call should take as much input and give as much output
  // as it can. Both buffers are no larger than the entry's sizes need. The sizes are chosen by
  // instruction counts (bench/RESULTS.md): smaller ones leave unzip measurably above a plain
  // inflate into large blocks.
  static constexpr uint32_t kInflateInputBufferSize = 512 * 1024;
  static constexpr uint32_t kOutputBufferSize = 512 * 1024;

  unsigned char* inputBuffer;
  uint32_t inputBufferSize;
  z_stream stream;
  uint64_t posInArchive;
  int streamInitialised;
  uint32_t crc;
  uint32_t storedCrc;
  uint64_t compressedRemaining;
  uint64_t uncompressedRemaining;  // bytes still to deliver to the caller
  uint32_t method;
  uint64_t bytesBeforeArchive;
  // TRUE once the data was found to end before uncompressedRemaining reached 0 (the deflate
  // stream ended, or the archive or the compressed size ran out); CloseEntry then refuses it.
  int endedShort;
  // A deflated entry's inflated bytes not yet delivered lie in outputBuffer from outputStart to
  // outputEnd; inflateRemaining bytes of the entry are not inflated yet.
  unsigned char* outputBuffer;
  uint32_t outputBufferSize;
  uint32_t outputStart;
  uint32_t outputEnd;
  uint64_t inflateRemaining;
  // A failure met while inflating ahead behind bytes that are not delivered yet: zlib's code, or
  // ZIPERR_BAD_ARCHIVE for data that ends short. It is raised by the read that needs bytes
  // beyond those, as it would have been without the read-ahead; 0 when there is none.
  int pendingFailure;
};

// Where the central directory lies and what it holds, as the end record or the Zip64 end record
// states it. Offsets count from the archive's first byte, which lies bytesBeforeArchive bytes
// into the file.
struct ZipCentralDirPlace {
  uint64_t entryCount = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
  uint64_t bytesBeforeArchive = 0;
};

// The end record's fields that place the central directory, zero-extended.
struct ZipEndRecordFields {
  uint32_t entryCount = 0;
  uint32_t centralDirSize = 0;
  uint32_t centralDirOffset = 0;
};
