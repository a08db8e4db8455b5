// CZipReader::Zip64CentralDir: the Zip64 end record and its locator in front of the end record,
// each checked as a record before its values place the central directory.
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"

using namespace zip_format;

bool CZipReader::Zip64CentralDir(uint64_t end, const ZipEndRecordFields& fields,
                                 ZipCentralDirPlace* place) {
  if (end < kZip64LocatorSize) return false;
  const uint64_t locator = end - kZip64LocatorSize;
  m_storage.file.Seek(static_cast<int64_t>(locator), CFile::begin);
  const uint32_t signature = GetLong();
  const uint32_t recordDisk = GetLong();
  const uint64_t recordOffset = Zip64Value();
  const uint32_t diskCount = GetLong();
  if (signature != kZip64LocatorSignature || recordOffset > locator) return false;

  // The locator's offset counts from the archive's first byte. With nothing in front the record
  // lies there, whatever its length; with bytes in front it is found as the record without
  // extensible data that ends at the locator, and the distance tells how many bytes are in
  // front.
  uint64_t recordStart = recordOffset;
  if (!Zip64EndRecordAt(recordStart, locator)) {
    if (locator - recordOffset < kZip64EndRecordSize) return false;
    recordStart = locator - kZip64EndRecordSize;
    if (!Zip64EndRecordAt(recordStart, locator)) return false;
  }

  m_storage.file.Seek(static_cast<int64_t>(recordStart + kZip64EndDiskNumber), CFile::begin);
  const uint32_t diskNumber = GetLong();
  const uint32_t centralDirDisk = GetLong();
  const uint64_t entriesOnDisk = Zip64Value();
  const uint64_t totalEntries = Zip64Value();
  const uint64_t size = Zip64Value();
  const uint64_t offset = Zip64Value();
  // A record in front of its own directory's end is none: a name or a comment at the end of a
  // directory can hold bytes that imitate one. The sums cannot wrap.
  if (size > recordOffset || offset > recordOffset - size) return false;
  // A field of the end record that holds a value of its own must hold the Zip64 record's.
  const bool agrees =
      (fields.entryCount == kZip64CountMarker || fields.entryCount == totalEntries) &&
      (fields.centralDirSize == kZip64Marker || fields.centralDirSize == size) &&
      (fields.centralDirOffset == kZip64Marker || fields.centralDirOffset == offset);
  // One disk only, counted as 1 (or, by some writers, 0).
  const bool oneDisk = recordDisk == 0 && diskCount <= 1 && diskNumber == 0 && centralDirDisk == 0;
  if (!oneDisk || entriesOnDisk != totalEntries || !agrees) RaiseError(ZIPERR_BAD_ARCHIVE);
  place->entryCount = totalEntries;
  place->size = size;
  place->offset = offset;
  place->bytesBeforeArchive = recordStart - recordOffset;
  return true;
}

bool CZipReader::Zip64EndRecordAt(uint64_t start, uint64_t locator) {
  if (locator - start < kZip64EndRecordSize) return false;
  m_storage.file.Seek(static_cast<int64_t>(start), CFile::begin);
  const uint32_t signature = GetLong();
  const uint64_t recordSize = Zip64Value();
  return signature == kZip64EndRecordSignature &&
         recordSize == locator - start - kZip64EndRecordLead;
}
