// The extended timestamp extra field that a new entry made by a Unix host carries, so that
// peers read its modification time in UTC rather than the DOS word's local time.
#pragma once

#include <cstdint>

#include "archive/zip_format.h"
#include "archive/zip_new_entry_info.h"

// The whole record: header ID, data length, the flag for a modification time, the time.
inline constexpr uint32_t kExtendedTimestampFieldSize =
    zip_format::kExtraRecordHeaderSize + zip_format::kExtendedTimestampModTimeSize;

// TRUE when info describes an entry made by host 3 (Unix): its external attributes hold a Unix
// mode in their high 16 bits.
bool MadeByUnixHost(const ZipNewEntryInfo& info);

// Writes to field the record for info and answers its length, kExtendedTimestampFieldSize; 0,
// writing nothing, unless the entry is made by a Unix host, its DOS word is derived from
// modTime (dosDate 0), and modTime fits the record's signed 32 bits from 1970 on. The same
// record serves both headers. Raises nothing.
uint32_t ExtendedTimestampField(const ZipNewEntryInfo& info,
                                unsigned char (&field)[kExtendedTimestampFieldSize]);
