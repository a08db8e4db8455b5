// CZipReader: opening an archive (the backward search for its end record and the end record's
// checks) and the walk's return to the first entry.
#include <algorithm>
#include <memory>

#include "archive/little_endian.h"
#include "archive/memory_block.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"

namespace {

// The end record search reads windows of kSearchWindow bytes that step back kSearchStep bytes.
// Consecutive windows share kSearchOverlap bytes, one less than a fixed end record, so every
// position with a whole fixed record behind it is examined in exactly one window, with that
// record inside it.
constexpr uint32_t kSearchWindow = 1028;
constexpr uint32_t kSearchOverlap = zip_format::kEndRecordSize - 1;
constexpr uint32_t kSearchStep = kSearchWindow - kSearchOverlap;

bool HoldsEndSignature(const unsigned char* bytes) {
  return LoadLittleEndian(bytes, zip_format::kLongFieldWidth) == zip_format::kEndRecordSignature;
}

}  // namespace

CZipReader::CZipReader(const char* path) {
  m_bWriting = false;
  m_pStorage = &m_storage.file;
  Open(path);
}

CZipReader::CZipReader(CFile& archive) {
  m_bWriting = false;
  m_pStorage = &m_storage.file;
  m_storage.file.TakeOver(archive);
  ReadDirectoryPlace();
}

CZipReader::~CZipReader() { ReleaseReadEntry(); }

void CZipReader::Open(const char* path) {
  if (!IsClosed()) return;
  OpenStorage(m_storage.file, path, CFile::modeRead | CFile::shareDenyWrite);
  ReadDirectoryPlace();
}

void CZipReader::ReadDirectoryPlace() {
  const uint64_t end = LocateEndRecord();
  const ZipEndRecordFields fields = ReadEndRecord(end);
  ZipCentralDirPlace plain;
  ZipCentralDirPlace zip64;
  const bool plainValues = PlainCentralDir(end, fields, &plain);
  const bool zip64Records = Zip64CentralDir(end, fields, &zip64);
  // Where both readings place a central directory, the end record's own wins: Zip64 records
  // imitated by the bytes of a name or a comment at the directory's end agree with it, yet may
  // place the directory elsewhere.
  const ZipCentralDirPlace* place = nullptr;
  if (plainValues && HoldsCentralDir(plain)) {
    place = &plain;
  } else if (zip64Records && HoldsCentralDir(zip64)) {
    place = &zip64;
  } else {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  if (place->entryCount == 0) RaiseError(ZIPERR_NO_ENTRIES);
  m_storage.entryCount = place->entryCount;
  m_storage.centralDirOffset = place->offset;
  m_storage.centralDirSize = place->size;
  m_storage.bytesBeforeArchive = place->bytesBeforeArchive;
  GoToFirstEntry();
}

ZipEndRecordFields CZipReader::ReadEndRecord(uint64_t end) {
  // The signature was matched by the search.
  unsigned char record[zip_format::kEndRecordSize];
  m_storage.file.Seek(static_cast<int64_t>(end), CFile::begin);
  ReadBytes(record, zip_format::kEndRecordSize);
  ZipEndRecordFields fields;
  fields.entryCount = ShortFieldAt(record, zip_format::kEndEntriesOnDisk);
  if (ShortFieldAt(record, zip_format::kEndTotalEntries) != fields.entryCount ||
      ShortFieldAt(record, zip_format::kEndCentralDirDisk) != 0 ||
      ShortFieldAt(record, zip_format::kEndDiskNumber) != 0) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  fields.centralDirSize = LongFieldAt(record, zip_format::kEndCentralDirSize);
  fields.centralDirOffset = LongFieldAt(record, zip_format::kEndCentralDirOffset);
  return fields;
}

bool CZipReader::PlainCentralDir(uint64_t end, const ZipEndRecordFields& fields,
                                 ZipCentralDirPlace* place) {
  // A marker means that a Zip64 end record holds the value. The sum is taken in 64 bits: a
  // central directory that would reach past 4 GiB cannot end before an end record below it.
  if (fields.centralDirSize == zip_format::kZip64Marker ||
      fields.centralDirOffset == zip_format::kZip64Marker ||
      end < static_cast<uint64_t>(fields.centralDirOffset) + fields.centralDirSize) {
    return false;
  }
  place->entryCount = fields.entryCount;
  place->size = fields.centralDirSize;
  place->offset = fields.centralDirOffset;
  place->bytesBeforeArchive = end - fields.centralDirOffset - fields.centralDirSize;
  return true;
}

bool CZipReader::HoldsCentralDir(const ZipCentralDirPlace& place) {
  const bool header = CentralHeaderAt(place.bytesBeforeArchive + place.offset);
  const bool counted = place.entryCount != 0 && place.size != 0;
  // A directory that says it is empty while a header starts there was emptied by damage.
  if (header && !counted) RaiseError(ZIPERR_BAD_ARCHIVE);
  return header || (place.entryCount == 0 && place.size == 0);
}

bool CZipReader::CentralHeaderAt(uint64_t position) {
  m_storage.file.Seek(static_cast<int64_t>(position), CFile::begin);
  return GetLong() == zip_format::kCentralHeaderSignature;
}

uint64_t CZipReader::LocateEndRecord() {
  const uint64_t length = m_storage.file.GetLength();
  const uint32_t extent =
      static_cast<uint32_t>(std::min<uint64_t>(length, zip_format::kEndRecordSearchExtent));
  const MemoryBlock window = AllocateBlock(kSearchWindow);

  // back counts the bytes from the window's start to the end of the file; every position from
  // length - 22 down to length - back has been examined. The first candidate whose comment
  // ends exactly at the end of the file is the end record. A signature that cannot start one
  // (in a comment, say) is passed over; failing such a record, the nearest candidate whose
  // comment fits in the file is taken, for archives with bytes behind their comment.
  uint64_t fitting = length;
  uint32_t back = kSearchOverlap;
  while (back < extent) {
    back = std::min(back + kSearchStep, extent);
    const uint64_t readPos = length - back;
    const uint32_t readSize = std::min(kSearchWindow, back);
    m_storage.file.Seek(static_cast<int64_t>(readPos), CFile::begin);
    ReadBytes(window.get(), readSize);
    for (uint32_t i = readSize - zip_format::kEndRecordSize + 1; i-- > 0;) {
      const unsigned char* record = window.get() + i;
      if (!HoldsEndSignature(record)) continue;
      const uint64_t recordEnd =
          readPos + i + zip_format::kEndRecordSize +
          LoadLittleEndian(record + zip_format::kEndCommentLength, zip_format::kShortFieldWidth);
      if (recordEnd == length) return readPos + i;
      if (recordEnd < length && fitting == length) fitting = readPos + i;
    }
  }
  if (fitting == length) RaiseError(ZIPERR_BAD_ARCHIVE);
  return fitting;
}

void CZipReader::GoToFirstEntry() {
  m_storage.currentEntryPos = m_storage.centralDirOffset;
  m_storage.currentEntryIndex = 0;
  m_storage.entryExtents.clear();
  ReadCentralHeader(&m_storage.currentInfo, &m_storage.currentLocalHeaderOffset,
                    &m_storage.currentVariable);
  NoteCurrentEntryExtent();
}
