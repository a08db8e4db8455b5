// Byte-by-byte ZIP records for test fixtures.
#include "tests/support/record_builder.h"

#include <zlib.h>

#include <stdexcept>

// Builds ZIP records as strings, each number passing through LittleEndian at the width its field
// has in the format. The record functions derive the lengths of names, extra fields and comments
// from the strings but write the other fields as given, so a test can make them contradict each
// other. MakeEntry compresses data and fills in a record; OneEntryArchive and PartsOf add the
// offsets and directory size that tie records into an archive. ArchiveOf and ArchiveOfEntries run
// the whole path from plain data.
std::string LittleEndian(uint64_t value, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // 0x04034b50 in 4 bytes becomes 50 4b 03 04. Bits beyond count bytes are dropped: 0x12345 in 2
    // bytes becomes 45 23.
    bytes.push_back(static_cast<char>(value & 0xFF));
    value >>= 8;
  }
  return bytes;
}

std::string ExtendedTimestampExtra(uint32_t flags, const std::vector<uint32_t>& times) {
  std::string data = LittleEndian(flags, 1);
  for (const uint32_t time : times) data += LittleEndian(time, 4);
  // The size covers the flag byte and the times, not the 4 bytes of tag and size: two times give 1
  // + 2 * 4 = 9. Nothing ties flags to the number of times.
  return LittleEndian(0x5455, 2) + LittleEndian(data.size(), 2) + data;
}

std::string NtfsExtra(uint64_t mtime, uint64_t atime, uint64_t ctime) {
  const std::string times =
      LittleEndian(mtime, 8) + LittleEndian(atime, 8) + LittleEndian(ctime, 8);
  // Four reserved bytes come first, then attribute tag 1 and its size, 3 * 8 = 24. That makes data
  // 32 bytes and the whole field 36.
  const std::string data = LittleEndian(0, 4) + LittleEndian(1, 2) + LittleEndian(24, 2) + times;
  return LittleEndian(0x000a, 2) + LittleEndian(data.size(), 2) + data;
}

uint64_t NtfsTime(int64_t unixTime) {
  // 11644473600 is the number of seconds from 1601 to 1970. It is added while the value is still
  // signed, so moments before 1970 work too; unixTime 0 gives 116444736000000000.
  return static_cast<uint64_t>(unixTime + 11644473600) * 10000000;
}

// The fixed part is 30 bytes. The comment, attributes and offset in record are ignored here, so
// one record can serve both headers.
std::string LocalHeader(const EntryRecord& record) {
  return LittleEndian(0x04034b50, 4) + LittleEndian(record.versionNeeded, 2) +
         LittleEndian(record.flag, 2) + LittleEndian(record.method, 2) +
         LittleEndian(record.dosDate, 4) + LittleEndian(record.crc, 4) +
         LittleEndian(record.compressedSize, 4) + LittleEndian(record.uncompressedSize, 4) +
         LittleEndian(record.name.size(), 2) + LittleEndian(record.extra.size(), 2) + record.name +
         record.extra;
}

// The fixed part is 46 bytes; the three variable parts must follow in the order of their length
// fields.
std::string CentralHeader(const EntryRecord& record) {
  return LittleEndian(0x02014b50, 4) + LittleEndian(record.versionMadeBy, 2) +
         LittleEndian(record.versionNeeded, 2) + LittleEndian(record.flag, 2) +
         LittleEndian(record.method, 2) + LittleEndian(record.dosDate, 4) +
         LittleEndian(record.crc, 4) + LittleEndian(record.compressedSize, 4) +
         LittleEndian(record.uncompressedSize, 4) + LittleEndian(record.name.size(), 2) +
         LittleEndian(record.extra.size(), 2) + LittleEndian(record.comment.size(), 2) +
         LittleEndian(record.diskNumberStart, 2) + LittleEndian(record.internalAttr, 2) +
         LittleEndian(record.externalAttr, 4) + LittleEndian(record.localHeaderOffset, 4) +
         record.name + record.extra + record.comment;
}

// The fixed part is 22 bytes. Counts are cut to 16 bits, so 65537 entries would be written as 1.
std::string EndRecord(const EndRecordFields& fields) {
  return LittleEndian(0x06054b50, 4) + LittleEndian(fields.diskNumber, 2) +
         LittleEndian(fields.centralDirDisk, 2) + LittleEndian(fields.entriesOnDisk, 2) +
         LittleEndian(fields.totalEntries, 2) + LittleEndian(fields.centralDirSize, 4) +
         LittleEndian(fields.centralDirOffset, 4) + LittleEndian(fields.comment.size(), 2) +
         fields.comment;
}

// recordSize is written as given, not computed; its default 44 is the 56 bytes of the record less
// the 12 of signature and size field.
std::string Zip64EndRecord(const Zip64EndRecordFields& fields) {
  return LittleEndian(0x06064b50, 4) + LittleEndian(fields.recordSize, 8) +
         LittleEndian(fields.versionMadeBy, 2) + LittleEndian(fields.versionNeeded, 2) +
         LittleEndian(fields.diskNumber, 4) + LittleEndian(fields.centralDirDisk, 4) +
         LittleEndian(fields.entriesOnDisk, 8) + LittleEndian(fields.totalEntries, 8) +
         LittleEndian(fields.centralDirSize, 8) + LittleEndian(fields.centralDirOffset, 8);
}

std::string Zip64Locator(const Zip64LocatorFields& fields) {
  return LittleEndian(0x07064b50, 4) + LittleEndian(fields.recordDisk, 4) +
         LittleEndian(fields.recordOffset, 8) + LittleEndian(fields.diskCount, 4);
}

// The values carry no labels: a reader tells them apart by order and by which header fields are
// saturated, so the caller must pick values that match its record.
std::string Zip64CentralExtra(const std::vector<uint64_t>& values) {
  std::string field = LittleEndian(0x0001, 2) + LittleEndian(values.size() * 8, 2);
  for (const uint64_t value : values) field += LittleEndian(value, 8);
  return field;
}

// The uncompressed size comes first here, the reverse of the order in the header itself.
std::string Zip64LocalExtra(uint64_t uncompressedSize, uint64_t compressedSize) {
  return LittleEndian(0x0001, 2) + LittleEndian(16, 2) + LittleEndian(uncompressedSize, 8) +
         LittleEndian(compressedSize, 8);
}

std::string RawDeflate(const std::string& data, int level) {
  z_stream stream{};
  // Negative window bits ask zlib for a raw stream without header and trailer, as ZIP entries hold
  // it.
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound gives room for the worst case, which lets the single Z_FINISH call below complete
  // the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int code = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Released before the check, so that the exception does not leak zlib's state.
  deflateEnd(&stream);
  if (code != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

uint32_t Crc32(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Any method but 0 deflates the data, yet the number is recorded as given, so a test can label an
// entry with a method of its choice.
EntryRecord MakeEntry(const std::string& name, const std::string& data, uint32_t method,
                      std::string* compressed) {
  EntryRecord record;
  record.name = name;
  record.method = method;
  record.crc = Crc32(data);
  *compressed = method == 0 ? data : RawDeflate(data);
  record.compressedSize = static_cast<uint32_t>(compressed->size());
  record.uncompressedSize = static_cast<uint32_t>(data.size());
  return record;
}

std::string OneEntryArchive(const EntryRecord& local, const std::string& compressed,
                            const EntryRecord& central, const std::string& archiveComment) {
  // A copy, so that the caller's record keeps its own offset while the header written points at
  // the start of the archive.
  EntryRecord atStart = central;
  atStart.localHeaderOffset = 0;
  const std::string entry = LocalHeader(local) + compressed;
  const std::string directory = CentralHeader(atStart);
  EndRecordFields end;
  end.centralDirSize = static_cast<uint32_t>(directory.size());
  // The directory starts right behind the entry: with a 5-byte name, no extra field and 10
  // compressed bytes, at 30 + 5 + 10 = 45.
  end.centralDirOffset = static_cast<uint32_t>(entry.size());
  end.comment = archiveComment;
  return entry + directory + EndRecord(end);
}

std::string ArchiveOf(const std::string& name, const std::string& data,
                      const OneEntryFields& fields) {
  std::string compressed;
  EntryRecord entry = MakeEntry(name, data, fields.method, &compressed);
  entry.dosDate = fields.dosDate;
  entry.externalAttr = fields.externalAttr;
  entry.versionMadeBy = fields.versionMadeBy;
  entry.flag = fields.flag;
  return OneEntryArchive(entry, compressed, entry, fields.archiveComment);
}

ArchiveParts PartsOf(const std::vector<EntryBytes>& entries) {
  ArchiveParts parts;
  std::string directory;
  for (const EntryBytes& entry : entries) {
    EntryRecord central = entry.record;
    // Taken before this entry is appended, when the length so far is exactly where its local
    // header will start: 0 for the first entry, 45 for the second if the first takes 45 bytes.
    central.localHeaderOffset = static_cast<uint32_t>(parts.localPart.size());
    parts.localPart += LocalHeader(entry.record) + entry.compressed;
    // Only the length of directory is used; Join writes the headers again from parts.central.
    directory += CentralHeader(central);
    parts.central.push_back(central);
  }
  parts.end.entriesOnDisk = parts.end.totalEntries = static_cast<uint32_t>(entries.size());
  parts.end.centralDirSize = static_cast<uint32_t>(directory.size());
  parts.end.centralDirOffset = static_cast<uint32_t>(parts.localPart.size());
  return parts;
}

// The end record is not recomputed: a test that lengthens a central name after PartsOf must also
// adjust centralDirSize if the two are to agree.
std::string Join(const ArchiveParts& parts) {
  std::string archive = parts.localPart;
  for (const EntryRecord& central : parts.central) archive += CentralHeader(central);
  return archive + EndRecord(parts.end);
}

std::string ArchiveOfEntries(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<EntryBytes> bytes;
  for (const auto& [name, data] : entries) {
    EntryBytes entry;
    entry.record = MakeEntry(name, data, 8, &entry.compressed);
    bytes.push_back(entry);
  }
  return Join(PartsOf(bytes));
}
