// Builds ZIP records byte by byte, little-endian, so tests can read archives made to be exactly
// as good or as damaged as they need, independent of the library's own writer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The fields of one entry as a local or central directory file header holds them. A test
// builds the two headers from two copies and changes one to make them disagree.
struct EntryRecord {
  uint32_t versionMadeBy = 0;
  uint32_t versionNeeded = 20;
  uint32_t flag = 0;
  uint32_t method = 8;
  uint32_t dosDate = 0x00210000;  // 1 January 1980 00:00:00
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  std::string name = "a.txt";
  std::string extra;
  std::string comment;  // central only
  uint32_t diskNumberStart = 0;
  uint32_t internalAttr = 0;
  uint32_t externalAttr = 0;
  uint32_t localHeaderOffset = 0;  // central only
};

// The fields of an end of central directory record.
struct EndRecordFields {
  uint32_t diskNumber = 0;
  uint32_t centralDirDisk = 0;
  uint32_t entriesOnDisk = 1;
  uint32_t totalEntries = 1;
  uint32_t centralDirSize = 0;
  uint32_t centralDirOffset = 0;
  std::string comment;
};

// The fields of a Zip64 end of central directory record without extensible data.
struct Zip64EndRecordFields {
  uint64_t recordSize = 44;  // the bytes behind the size field
  uint32_t versionMadeBy = 45;
  uint32_t versionNeeded = 45;
  uint32_t diskNumber = 0;
  uint32_t centralDirDisk = 0;
  uint64_t entriesOnDisk = 1;
  uint64_t totalEntries = 1;
  uint64_t centralDirSize = 0;
  uint64_t centralDirOffset = 0;
};

// The fields of a Zip64 end of central directory locator.
struct Zip64LocatorFields {
  uint32_t recordDisk = 0;
  uint64_t recordOffset = 0;
  uint32_t diskCount = 1;
};

// The count low bytes of value, least significant first.
std::string LittleEndian(uint64_t value, int count);

// A local file header with the record's name and extra field behind it.
std::string LocalHeader(const EntryRecord& record);
// A central directory file header with name, extra field and comment behind it.
std::string CentralHeader(const EntryRecord& record);
// An end of central directory record with its comment; the comment length is the comment's.
std::string EndRecord(const EndRecordFields& fields);

// A Zip64 end of central directory record (56 bytes) and its locator (20 bytes).
std::string Zip64EndRecord(const Zip64EndRecordFields& fields);
std::string Zip64Locator(const Zip64LocatorFields& fields);

// A Zip64 extended information extra field as a central header carries it: the given values.
std::string Zip64CentralExtra(const std::vector<uint64_t>& values);
// A Zip64 extended information extra field as a local header carries it: both sizes.
std::string Zip64LocalExtra(uint64_t uncompressedSize, uint64_t compressedSize);

// An extended timestamp extra field (0x5455): the flag byte, then each time in 4 bytes.
std::string ExtendedTimestampExtra(uint32_t flags, const std::vector<uint32_t>& times);
// An NTFS extra field (0x000a) whose times attribute holds mtime, atime and ctime, each in
// 100-nanosecond steps since 1601.
std::string NtfsExtra(uint64_t mtime, uint64_t atime, uint64_t ctime);
// The NTFS time of a moment given in seconds since 1970.
uint64_t NtfsTime(int64_t unixTime);

// data raw-deflated (no zlib header or trailer) at level.
std::string RawDeflate(const std::string& data, int level = 9);
// The CRC-32 of data.
uint32_t Crc32(const std::string& data);

// An entry record for data under name, stored (method 0) or deflated (method 8): CRC and sizes
// filled in. compressed receives the bytes that follow the local header.
EntryRecord MakeEntry(const std::string& name, const std::string& data, uint32_t method,
                      std::string* compressed);

// A one-entry archive: the local header from local, the compressed bytes, the central header
// from central (its local header offset forced to 0), and an end record that describes them,
// with archiveComment behind it.
std::string OneEntryArchive(const EntryRecord& local, const std::string& compressed,
                            const EntryRecord& central, const std::string& archiveComment = "");

// What ArchiveOf stores beside the entry's name and data.
struct OneEntryFields {
  uint32_t method = 8;            // 0 stored, 8 deflated
  uint32_t dosDate = 0x00210000;  // 1 January 1980 00:00:00
  uint32_t externalAttr = 0x20;   // archive
  uint32_t versionMadeBy = 0;     // the host in the high byte
  std::string archiveComment{};
  uint32_t flag = 0;  // general purpose bit flag; 0x800 says the name is UTF-8
};
// A one-entry archive of data under name whose local and central headers agree, with fields.
std::string ArchiveOf(const std::string& name, const std::string& data,
                      const OneEntryFields& fields = {});

// One entry of a many-entry archive: its record (local and central alike) and the bytes behind
// its local header.
struct EntryBytes {
  EntryRecord record;
  std::string compressed;
};
// A many-entry archive in parts that a test may change before joining them: the local headers
// with their data, in order; the central headers that point at them; and the end record that
// describes those.
struct ArchiveParts {
  std::string localPart;
  std::vector<EntryRecord> central;
  EndRecordFields end;
};
// The parts of an archive of entries, in order, whose records all agree.
ArchiveParts PartsOf(const std::vector<EntryBytes>& entries);
// The local part, the central headers and the end record, as parts holds them.
std::string Join(const ArchiveParts& parts);
// An archive of name and data pairs, each deflated, in order.
std::string ArchiveOfEntries(const std::vector<std::pair<std::string, std::string>>& entries);
