// CZipReader's little-endian field reads and archive positioning.
#include <cstring>

#include "archive/little_endian.h"
#include "archive/zip_format.h"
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

uint64_t CZipReader::ReadField(uint32_t width) {
  unsigned char bytes[zip_format::kZip64ValueSize];
  ReadBytes(bytes, width);
  return LoadLittleEndian(bytes, width);
}

uint32_t CZipReader::GetLong() {
  return static_cast<uint32_t>(ReadField(zip_format::kLongFieldWidth));
}
