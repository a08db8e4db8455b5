// The records that close an archive behind its central directory, built from their values
// alone, so that every field can be checked for any directory, 4 GiB and larger ones included.
#pragma once

#include <cstdint>

#include "archive/zip_format.h"

// What a 32-bit size or offset field holds for value: the value, or the marker that defers to
// Zip64.
inline uint32_t LongFieldValue(uint64_t value) {
  return value < zip_format::kZip64Marker ? static_cast<uint32_t>(value) : zip_format::kZip64Marker;
}

// What the records that end an archive describe.
struct ZipTrailerValues {
  uint64_t centralDirOffset = 0;
  uint64_t centralDirSize = 0;
  uint64_t entryCount = 0;
  uint32_t commentLength = 0;  // at most 65535; the comment's bytes follow the records
};

// The most bytes BuildTrailer writes: a Zip64 end record, its locator and the end record.
inline constexpr uint32_t kLongestTrailer =
    zip_format::kZip64EndRecordSize + zip_format::kZip64LocatorSize + zip_format::kEndRecordSize;

// Writes to trailer the end record for values, without the comment's bytes. When the
// directory's offset or size reaches 0xFFFFFFFF, or the count 0xFFFF, a Zip64 end record (made
// by kVersionMadeBy, version needed 45, no extensible data) and its locator come first, and the
// end record holds the marker in exactly the fields whose value does not fit. Answers the
// number of bytes written. Raises nothing.
uint32_t BuildTrailer(const ZipTrailerValues& values, unsigned char (&trailer)[kLongestTrailer]);
