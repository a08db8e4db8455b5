// CZipReader: opening an archive (the backward search for its end record and the end record's
// checks) and reading the current entry's central directory file header.
#include <algorithm>
#include <memory>

#include "archive/little_endian.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"
#include "platform/core/memory.h"

namespace {

// The end record search reads windows of kSearchWindow bytes that step back kSearchStep bytes,
// so consecutive windows share kSearchOverlap bytes and a signature across a boundary is seen.
constexpr uint32_t kSearchWindow = 1028;
constexpr uint32_t kSearchOverlap = 4;
constexpr uint32_t kSearchStep = kSearchWindow - kSearchOverlap;

bool HoldsEndSignature(const unsigned char* bytes) {
  return LoadLittleEndian(bytes, zip_format::kLongFieldWidth) == zip_format::kEndRecordSignature;
}

struct MemoryRelease {
  void operator()(void* block) const { FreeMemory(block); }
};

}  // namespace

CZipReader::CZipReader(const char* path) {
  m_bWriting = false;
  m_pStorage = &m_storage.file;
  Open(path);
}

CZipReader::~CZipReader() { ReleaseReadEntry(); }

void CZipReader::Open(const char* path) {
  if (!IsClosed()) return;
  OpenStorage(m_storage.file, path, CFile::modeRead | CFile::shareDenyWrite);
  const uint64_t end = LocateEndRecord();
  const ZipEndRecordFields fields = ReadEndRecord(end);
  // A Zip64 end record and locator are taken only where the end record alone does not place a
  // central directory: the signatures may stand in a name or a comment at the end of a central
  // directory that needs no Zip64 records.
  ZipCentralDirPlace place;
  if (!PlainCentralDir(end, fields, &place) && !Zip64CentralDir(end, fields, &place)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  m_storage.entryCount = place.entryCount;
  m_storage.centralDirSize = place.size;
  m_storage.centralDirOffset = place.offset;
  m_storage.bytesBeforeArchive = place.bytesBeforeArchive;
  GoToFirstEntry();
}

ZipEndRecordFields CZipReader::ReadEndRecord(uint64_t end) {
  m_storage.file.Seek(static_cast<int64_t>(end), CFile::begin);
  GetLong();  // the signature, which the search matched
  const uint32_t diskNumber = GetShort();
  const uint32_t centralDirDisk = GetShort();
  ZipEndRecordFields fields;
  fields.entryCount = GetShort();
  const uint32_t totalEntries = GetShort();
  if (totalEntries != fields.entryCount || centralDirDisk != 0 || diskNumber != 0) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  fields.centralDirSize = GetLong();
  fields.centralDirOffset = GetLong();
  return fields;
}

bool CZipReader::PlainCentralDir(uint64_t end, const ZipEndRecordFields& fields,
                                 ZipCentralDirPlace* place) {
  // A marker means that a Zip64 end record holds the value. The sum is taken in 64 bits: a
  // central directory that would reach past 4 GiB cannot end before an end record below it.
  if (fields.centralDirSize == zip_format::kZip64Marker ||
      fields.centralDirOffset == zip_format::kZip64Marker ||
      end < static_cast<uint64_t>(fields.centralDirOffset) + fields.centralDirSize ||
      !CentralHeaderAt(end - fields.centralDirSize)) {
    return false;
  }
  place->entryCount = fields.entryCount;
  place->size = fields.centralDirSize;
  place->offset = fields.centralDirOffset;
  place->bytesBeforeArchive = end - fields.centralDirOffset - fields.centralDirSize;
  return true;
}

bool CZipReader::CentralHeaderAt(uint64_t position) {
  m_storage.file.Seek(static_cast<int64_t>(position), CFile::begin);
  const uint32_t signature = GetLong();
  return signature == zip_format::kCentralHeaderSignature;
}

uint64_t CZipReader::LocateEndRecord() {
  const uint64_t length = m_storage.file.GetLength();
  const uint32_t extent =
      static_cast<uint32_t>(std::min<uint64_t>(length, zip_format::kEndRecordSearchExtent));
  std::unique_ptr<unsigned char, MemoryRelease> window(
      static_cast<unsigned char*>(AllocateMemory(kSearchWindow)));

  // back counts the bytes from the window's start to the end of the file; every start
  // position from length - 4 down to length - back has been examined.
  uint64_t found = 0;
  uint32_t back = kSearchOverlap;
  while (back < extent && found == 0) {
    back = std::min(back + kSearchStep, extent);
    const uint64_t readPos = length - back;
    const uint32_t readSize = std::min(kSearchWindow, back);
    m_storage.file.Seek(static_cast<int64_t>(readPos), CFile::begin);
    ReadBytes(window.get(), readSize);
    for (uint32_t i = readSize - kSearchOverlap + 1; i-- > 0;) {
      if (HoldsEndSignature(window.get() + i)) {
        found = readPos + i;
        break;
      }
    }
  }
  // 0 marks a search without result, so a signature at position 0 is never taken.
  if (found == 0) RaiseError(ZIPERR_BAD_ARCHIVE);
  return found;
}

void CZipReader::GoToFirstEntry() {
  m_storage.currentEntryPos = m_storage.centralDirOffset;
  ReadCentralHeader(&m_storage.currentInfo, &m_storage.currentLocalHeaderOffset, nullptr, 0,
                    nullptr, 0, nullptr, 0);
}

void CZipReader::GetEntryInfo(ZipEntryInfo* info, char* fileName, uint32_t fileNameSize,
                              void* extraField, uint32_t extraFieldSize, char* comment,
                              uint32_t commentSize) {
  ZipEntryInfo scratchInfo{};
  uint64_t scratchOffset = 0;
  ReadCentralHeader(info != nullptr ? info : &scratchInfo, &scratchOffset, fileName, fileNameSize,
                    extraField, extraFieldSize, comment, commentSize);
}
