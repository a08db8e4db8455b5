// ZipNewEntryInfo: a new entry's time and attributes, as the caller fills them, and whether its
// data needs room for 64-bit sizes.
#include "archive/zip_new_entry_info.h"

#include <zlib.h>

#include "archive/zip_format.h"
#include "platform/core/calendar_time.h"

ZipNewEntryInfo::ZipNewEntryInfo()
    : modTime(CurrentTime()), dosDate(0), internalAttr(0), externalAttr(0), largeEntry(false) {}

bool LargeEntryData(uint64_t uncompressedSize) {
  // compressBound covers a zlib stream, a few bytes more than the raw deflate data. Where
  // uLong has 32 bits (Windows), the bound of a size just below the marker wraps round to a
  // small number: a bound below the size itself is one that passed 4 GiB.
  if (uncompressedSize >= zip_format::kZip64Marker) return true;
  const uLong bound = compressBound(static_cast<uLong>(uncompressedSize));
  return bound >= zip_format::kZip64Marker || bound < uncompressedSize;
}
