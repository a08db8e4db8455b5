// The bytes of the ZIP records this library writes and reads (the local and central headers,
// the end record, the Zip64 records and the extra fields it knows): signatures, fixed sizes,
// field offsets, and the values the writer puts into them.
#pragma once

#include <cstdint>

namespace zip_format {

inline constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr uint32_t kEndRecordSignature = 0x06054b50;

inline constexpr uint32_t kLocalHeaderSize = 30;
inline constexpr uint32_t kCentralHeaderSize = 46;
inline constexpr uint32_t kEndRecordSize = 22;

// Local file header: field offsets from the record's first byte.
inline constexpr uint32_t kLocalVersionNeeded = 4;
inline constexpr uint32_t kLocalFlag = 6;
inline constexpr uint32_t kLocalMethod = 8;
inline constexpr uint32_t kLocalDosTime = 10;
inline constexpr uint32_t kLocalCrc = 14;
inline constexpr uint32_t kLocalCompressedSize = 18;
inline constexpr uint32_t kLocalUncompressedSize = 22;
inline constexpr uint32_t kLocalNameLength = 26;
inline constexpr uint32_t kLocalExtraLength = 28;

// Central directory file header.
inline constexpr uint32_t kCentralVersionMadeBy = 4;
inline constexpr uint32_t kCentralVersionNeeded = 6;
inline constexpr uint32_t kCentralFlag = 8;
inline constexpr uint32_t kCentralMethod = 10;
inline constexpr uint32_t kCentralDosTime = 12;
inline constexpr uint32_t kCentralCrc = 16;
inline constexpr uint32_t kCentralCompressedSize = 20;
inline constexpr uint32_t kCentralUncompressedSize = 24;
inline constexpr uint32_t kCentralNameLength = 28;
inline constexpr uint32_t kCentralExtraLength = 30;
inline constexpr uint32_t kCentralCommentLength = 32;
inline constexpr uint32_t kCentralDiskNumberStart = 34;
inline constexpr uint32_t kCentralInternalAttr = 36;
inline constexpr uint32_t kCentralExternalAttr = 38;
inline constexpr uint32_t kCentralLocalHeaderOffset = 42;

// End of central directory record.
inline constexpr uint32_t kEndDiskNumber = 4;
inline constexpr uint32_t kEndCentralDirDisk = 6;
inline constexpr uint32_t kEndEntriesOnDisk = 8;
inline constexpr uint32_t kEndTotalEntries = 10;
inline constexpr uint32_t kEndCentralDirSize = 12;
inline constexpr uint32_t kEndCentralDirOffset = 16;
inline constexpr uint32_t kEndCommentLength = 20;

static_assert(kLocalExtraLength + 2 == kLocalHeaderSize);
static_assert(kCentralLocalHeaderOffset + 4 == kCentralHeaderSize);
static_assert(kEndCommentLength + 2 == kEndRecordSize);

// Values the writer stores. An entry whose external attributes carry a Unix mode in their
// high 16 bits is made by host 3 (Unix), version 2.0, as every Unix peer then reads that mode;
// any other entry by host 0 (MS-DOS), which has only the attribute word.
inline constexpr uint32_t kHostUnix = 3;
// The file type in the Unix mode an entry of host 3 carries in its external attributes' high
// 16 bits: the mode's type bits, and the value of a symbolic link's.
inline constexpr uint32_t kUnixFileTypeBits = 0170000;
inline constexpr uint32_t kUnixSymbolicLink = 0120000;
inline constexpr uint32_t kVersionMadeBy = 0;
inline constexpr uint32_t kVersionMadeByUnix = (kHostUnix << 8) | 20;
inline constexpr uint32_t kVersionNeeded = 20;
// An entry or archive that carries Zip64 fields needs version 4.5.
inline constexpr uint32_t kVersionNeededZip64 = 45;
inline constexpr uint32_t kMethodStored = 0;
inline constexpr uint32_t kMethodDeflated = 8;

// General purpose bit flag.
inline constexpr uint32_t kFlagMaximumCompression = 2;
inline constexpr uint32_t kFlagFast = 4;
inline constexpr uint32_t kFlagSuperFast = 6;
inline constexpr uint32_t kFlagEncrypted = 1;            // the data is encrypted
inline constexpr uint32_t kFlagStrongEncryption = 0x40;  // by the strong encryption method
inline constexpr uint32_t kFlagDataDescriptor = 8;       // sizes and CRC follow the data
inline constexpr uint32_t kFlagUtf8Name = 0x800;         // the name is UTF-8

// Extra field header IDs.
inline constexpr uint32_t kExtraZip64 = 0x0001;
inline constexpr uint32_t kExtraNtfs = 0x000a;
inline constexpr uint32_t kExtraExtendedTimestamp = 0x5455;
inline constexpr uint32_t kExtraUnicodePath = 0x7075;

// The extended timestamp record's data: a 1-byte flag word, then a 4-byte time (seconds since
// 1970 in UTC) for each time its flags announce, modification time first. Central records
// carry the modification time alone.
inline constexpr uint32_t kExtendedTimestampLead = 1;
inline constexpr uint32_t kExtendedTimestampModTime = 1;
inline constexpr uint32_t kExtendedTimestampModTimeSize = kExtendedTimestampLead + 4;

// The NTFS record's data: 4 reserved bytes, then attributes in the shape of extra field records.
// The times attribute (tag 1) holds three 8-byte times, modification time first.
inline constexpr uint32_t kNtfsReservedSize = 4;
inline constexpr uint32_t kNtfsTimesTag = 1;
inline constexpr uint32_t kNtfsTimesSize = 24;

// The Info-ZIP Unicode Path extra field's data: a 1-byte version, the CRC-32 of the name in the
// header (4 bytes), then the name in UTF-8.
inline constexpr uint32_t kUnicodePathVersion = 1;
inline constexpr uint32_t kUnicodePathLead = 5;

// The widths of the records' fields, in bytes.
inline constexpr int kShortFieldWidth = 2;
inline constexpr int kLongFieldWidth = 4;

// Field widths: what a 16-bit length can hold. Sizes, offsets and the entry count that do not
// fit their fields go to Zip64 records (below).
inline constexpr uint32_t kMaxFieldLength = 0xFFFF;

// Zip64: a 32-bit size or offset field holding kZip64Marker, or a 16-bit entry count holding
// kZip64CountMarker, defers to a Zip64 record. In the Zip64 extended information extra field
// each value takes kZip64ValueSize bytes, in the order uncompressed size, compressed size,
// local header offset, and the field holds only those whose header fields hold the marker;
// its local form holds both sizes.
inline constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
inline constexpr uint32_t kZip64CountMarker = 0xFFFF;
inline constexpr uint32_t kZip64ValueSize = 8;
inline constexpr uint32_t kZip64LocalSizesLength = 2 * kZip64ValueSize;
// Every extra field record starts with its 2-byte header ID and 2-byte data length.
inline constexpr uint32_t kExtraRecordHeaderSize = 4;

// Zip64 writers put a Zip64 end record and its locator between the central directory and the
// end record, also when the end record itself holds every value. The Zip64 end record has
// kZip64EndRecordSize bytes when it carries no extensible data.
inline constexpr uint32_t kZip64EndRecordSignature = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr uint32_t kZip64EndRecordSize = 56;
inline constexpr uint32_t kZip64LocatorSize = 20;

// Zip64 end of central directory record. Its 8-byte size field counts the bytes behind it,
// kZip64EndRecordLead bytes after the record's first.
inline constexpr uint32_t kZip64EndRecordSizeField = 4;
inline constexpr uint32_t kZip64EndRecordLead = 12;
inline constexpr uint32_t kZip64EndVersionMadeBy = 12;
inline constexpr uint32_t kZip64EndVersionNeeded = 14;
inline constexpr uint32_t kZip64EndDiskNumber = 16;
inline constexpr uint32_t kZip64EndCentralDirDisk = 20;
inline constexpr uint32_t kZip64EndEntriesOnDisk = 24;
inline constexpr uint32_t kZip64EndTotalEntries = 32;
inline constexpr uint32_t kZip64EndCentralDirSize = 40;
inline constexpr uint32_t kZip64EndCentralDirOffset = 48;

// Zip64 end of central directory locator.
inline constexpr uint32_t kZip64LocatorRecordDisk = 4;
inline constexpr uint32_t kZip64LocatorRecordOffset = 8;
inline constexpr uint32_t kZip64LocatorDiskCount = 16;

static_assert(kZip64EndCentralDirOffset + 8 == kZip64EndRecordSize);
static_assert(kZip64LocatorDiskCount + 4 == kZip64LocatorSize);

// The end record lies within the last kEndRecordSearchExtent bytes of an archive: its 22 bytes
// and a comment of up to 65535 bytes.
inline constexpr uint32_t kEndRecordSearchExtent = kEndRecordSize + kMaxFieldLength;

// Entry data is raw deflate (no zlib header or trailer) with a 32 KiB window: zlib's window bits,
// negated.
inline constexpr int kRawDeflateWindowBits = -15;

}  // namespace zip_format
