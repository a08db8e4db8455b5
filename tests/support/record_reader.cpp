// Record reading for tests: fields at fixed offsets, checked against the bytes' bounds.
#include "tests/support/record_reader.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Decodes ZIP records from an archive held in a string. Each header reader checks the signature,
// takes the numbers at fixed offsets and then cuts out the variable parts by the lengths just
// read; reads outside the bytes throw. ReadArchiveRecords searches backwards for the end record
// and follows it to the central headers, EntryData goes from a central header to the entry's
// bytes, and RawInflate unpacks deflated ones. Sizes and offsets are the plain 32-bit fields;
// Zip64 records are not consulted.
constexpr uint64_t kLocalSignature = 0x04034b50;
constexpr uint64_t kCentralSignature = 0x02014b50;
constexpr uint64_t kEndSignature = 0x06054b50;

// Narrowing loses nothing as long as count is at most 4; the callers here pass 2 or 4.
uint32_t Field(const std::string& bytes, size_t offset, int count) {
  return static_cast<uint32_t>(ReadLittleEndian(bytes, offset, count));
}

std::string Bytes(const std::string& bytes, size_t offset, size_t count) {
  // Offset is checked first, since the subtraction would wrap around otherwise; comparing the
  // remainder also avoids an overflow in offset + count.
  if (offset > bytes.size() || bytes.size() - offset < count) {
    throw std::out_of_range("field past the end of the archive");
  }
  return bytes.substr(offset, count);
}

// With fewer than 4 bytes left the read itself throws std::out_of_range; a mismatch throws
// std::runtime_error.
void ExpectSignature(const std::string& bytes, size_t offset, uint64_t signature) {
  if (ReadLittleEndian(bytes, offset, 4) != signature) {
    throw std::runtime_error("no record signature at offset " + std::to_string(offset));
  }
}

}  // namespace

uint64_t ReadLittleEndian(const std::string& bytes, size_t offset, int count) {
  if (offset > bytes.size() || bytes.size() - offset < static_cast<size_t>(count)) {
    throw std::out_of_range("field past the end of the archive");
  }
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234. Without the unsigned
    // char cast, a byte of 0x80 or more could be sign-extended and set all the higher bits.
    value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
  }
  return value;
}

EntryRecord ReadLocalHeader(const std::string& bytes, size_t offset, size_t* next) {
  ExpectSignature(bytes, offset, kLocalSignature);
  EntryRecord record;
  record.versionNeeded = Field(bytes, offset + 4, 2);
  record.flag = Field(bytes, offset + 6, 2);
  record.method = Field(bytes, offset + 8, 2);
  record.dosDate = Field(bytes, offset + 10, 4);
  record.crc = Field(bytes, offset + 14, 4);
  record.compressedSize = Field(bytes, offset + 18, 4);
  record.uncompressedSize = Field(bytes, offset + 22, 4);
  const size_t nameLength = Field(bytes, offset + 26, 2);
  const size_t extraLength = Field(bytes, offset + 28, 2);
  // The name begins behind the 30 fixed bytes and the extra field behind the name, so a wrong name
  // length also shifts the extra field.
  record.name = Bytes(bytes, offset + 30, nameLength);
  record.extra = Bytes(bytes, offset + 30 + nameLength, extraLength);
  if (next != nullptr) *next = offset + 30 + nameLength + extraLength;
  return record;
}

EntryRecord ReadCentralHeader(const std::string& bytes, size_t offset, size_t* next) {
  ExpectSignature(bytes, offset, kCentralSignature);
  EntryRecord record;
  record.versionMadeBy = Field(bytes, offset + 4, 2);
  record.versionNeeded = Field(bytes, offset + 6, 2);
  record.flag = Field(bytes, offset + 8, 2);
  record.method = Field(bytes, offset + 10, 2);
  record.dosDate = Field(bytes, offset + 12, 4);
  record.crc = Field(bytes, offset + 16, 4);
  record.compressedSize = Field(bytes, offset + 20, 4);
  record.uncompressedSize = Field(bytes, offset + 24, 4);
  const size_t nameLength = Field(bytes, offset + 28, 2);
  const size_t extraLength = Field(bytes, offset + 30, 2);
  const size_t commentLength = Field(bytes, offset + 32, 2);
  record.diskNumberStart = Field(bytes, offset + 34, 2);
  record.internalAttr = Field(bytes, offset + 36, 2);
  record.externalAttr = Field(bytes, offset + 38, 4);
  record.localHeaderOffset = Field(bytes, offset + 42, 4);
  record.name = Bytes(bytes, offset + 46, nameLength);
  record.extra = Bytes(bytes, offset + 46 + nameLength, extraLength);
  record.comment = Bytes(bytes, offset + 46 + nameLength + extraLength, commentLength);
  // offset is a copy, so a caller may pass the address of its own offset variable as next and walk
  // from header to header.
  if (next != nullptr) *next = offset + 46 + nameLength + extraLength + commentLength;
  return record;
}

EndRecordFields ReadEndRecord(const std::string& bytes, size_t offset) {
  ExpectSignature(bytes, offset, kEndSignature);
  EndRecordFields fields;
  fields.diskNumber = Field(bytes, offset + 4, 2);
  fields.centralDirDisk = Field(bytes, offset + 6, 2);
  fields.entriesOnDisk = Field(bytes, offset + 8, 2);
  fields.totalEntries = Field(bytes, offset + 10, 2);
  fields.centralDirSize = Field(bytes, offset + 12, 4);
  fields.centralDirOffset = Field(bytes, offset + 16, 4);
  fields.comment = Bytes(bytes, offset + 22, Field(bytes, offset + 20, 2));
  return fields;
}

ArchiveRecords ReadArchiveRecords(const std::string& bytes) {
  ArchiveRecords archive;
  bool found = false;
  // The record takes at least 22 bytes, so in 100 bytes the first offset tried is 78; fewer than
  // 22 bytes skip the loop. The decrement also runs once after a match, which is why the position
  // is saved in endOffset.
  for (size_t offset = bytes.size() < 22 ? 0 : bytes.size() - 22 + 1; offset-- > 0 && !found;) {
    // The comment length must lead exactly to the end of bytes, which rules out most chance
    // signatures inside a comment. The length field is in bounds because offset is at most size -
    // 22.
    found = ReadLittleEndian(bytes, offset, 4) == kEndSignature &&
            offset + 22 + ReadLittleEndian(bytes, offset + 20, 2) == bytes.size();
    if (found) archive.endOffset = offset;
  }
  if (!found) throw std::runtime_error("no end of central directory record");
  archive.end = ReadEndRecord(bytes, archive.endOffset);
  size_t offset = archive.end.centralDirOffset;
  // The entry count alone ends the walk; centralDirSize is not compared, and a count too high
  // throws once no central header follows.
  for (uint32_t i = 0; i < archive.end.totalEntries; ++i) {
    archive.central.push_back(ReadCentralHeader(bytes, offset, &offset));
  }
  return archive;
}

std::string EntryData(const std::string& bytes, const EntryRecord& central) {
  size_t dataOffset = 0;
  // The local header only tells where the data starts, as its name and extra field may differ in
  // length from the central ones. The size comes from central, so zero sizes in the local header
  // do no harm.
  ReadLocalHeader(bytes, central.localHeaderOffset, &dataOffset);
  return Bytes(bytes, dataOffset, central.compressedSize);
}

std::string RawInflate(const std::string& compressed) {
  z_stream stream{};
  // Negative 15 means a raw stream with the largest window, 32 KB, which fits streams made with
  // any smaller one.
  if (inflateInit2(&stream, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
  std::string data;
  char piece[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    status = inflate(&stream, Z_NO_FLUSH);
    // avail_out is what inflate left unused, so the difference is what this round produced.
    data.append(piece, sizeof piece - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_out != 0) break;  // input ran out too early
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  // Bytes left behind the end of the stream count as damage too: 3 extra bytes leave avail_in at
  // 3.
  const bool complete = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!complete) throw std::runtime_error("damaged or incomplete raw deflate stream");
  return data;
}
