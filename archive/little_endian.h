// Multi-byte fields stored least significant byte first, as every record of the format has them:
// the one codec through which the writer and the reader build and read every field.
#pragma once

#include <cstdint>

// Stores the width low bytes of value at bytes, least significant first. width is 1 to 8.
inline void StoreLittleEndian(unsigned char* bytes, uint64_t value, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i, value >>= 8) bytes[i] = static_cast<unsigned char>(value);
}

// The width bytes at bytes as an unsigned value, least significant first. width is 1 to 8.
inline uint64_t LoadLittleEndian(const unsigned char* bytes, uint32_t width) {
  uint64_t value = 0;
  for (uint32_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// The 2-, 4- and 8-byte fields at offset in a record read whole into record.
inline uint32_t ShortFieldAt(const unsigned char* record, uint32_t offset) {
  return static_cast<uint32_t>(LoadLittleEndian(record + offset, 2));
}
inline uint32_t LongFieldAt(const unsigned char* record, uint32_t offset) {
  return static_cast<uint32_t>(LoadLittleEndian(record + offset, 4));
}
inline uint64_t Zip64FieldAt(const unsigned char* record, uint32_t offset) {
  return LoadLittleEndian(record + offset, 8);
}

// Stores fields one after the other from the start of a buffer that has room for them all.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(unsigned char* bytes) : m_bytes(bytes) {}
  void Put(uint64_t value, uint32_t width) {
    StoreLittleEndian(m_bytes + m_length, value, width);
    m_length += width;
  }
  // The bytes stored so far.
  uint32_t Length() const { return m_length; }

 private:
  unsigned char* m_bytes;
  uint32_t m_length = 0;
};
