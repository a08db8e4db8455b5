// CZipReader's little-endian field reads and archive positioning.
#include <cstring>

#include "archive/zip_reader.h"

void CZipReader::SeekArchive(uint64_t offset) {
  m_storage.file.Seek(static_cast<int64_t>(m_storage.bytesBeforeArchive + offset), CFile::begin);
}

void CZipReader::ReadBytes(void* buffer, uint32_t count) {
  // A record cut short by the end of the file must give values the checks refuse, never what
  // the buffer held before: the missing tail reads as zeros.
  const unsigned got = m_storage.file.Read(buffer, count);
  if (got < count) std::memset(static_cast<unsigned char*>(buffer) + got, 0, count - got);
}

void CZipReader::GetByte(int& value) {
  unsigned char byte = 0;
  ReadBytes(&byte, 1);
  value = byte;
}

void CZipReader::GetShort(int& value) {
  int low = 0;
  int high = 0;
  GetByte(low);
  GetByte(high);
  value = low + 256 * high;
}

void CZipReader::GetLong(uint32_t& value) {
  int low = 0;
  int high = 0;
  GetShort(low);
  GetShort(high);
  value = static_cast<uint32_t>(low) + 65536u * static_cast<uint32_t>(high);
}

uint32_t CZipReader::ShortField() {
  int value = 0;
  GetShort(value);
  return static_cast<uint32_t>(value);
}
