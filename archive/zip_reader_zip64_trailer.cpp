// CZipReader::Zip64CentralDir: the Zip64 end record and its locator in front of the end record,
// each read with one read and checked as a record before its values place the central
// directory.
#include "archive/little_endian.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"

using namespace zip_format;

bool CZipReader::Zip64CentralDir(uint64_t end, const ZipEndRecordFields& fields,
                                 ZipCentralDirPlace* place) {
  if (end < kZip64LocatorSize) return false;
  const uint64_t locator = end - kZip64LocatorSize;
  unsigned char locatorBytes[kZip64LocatorSize];
  m_storage.file.Seek(static_cast<int64_t>(locator), CFile::begin);
  ReadBytes(locatorBytes, kZip64LocatorSize);
  const uint32_t recordDisk = LongFieldAt(locatorBytes, kZip64LocatorRecordDisk);
  const uint64_t recordOffset = Zip64FieldAt(locatorBytes, kZip64LocatorRecordOffset);
  const uint32_t diskCount = LongFieldAt(locatorBytes, kZip64LocatorDiskCount);
  if (LongFieldAt(locatorBytes, 0) != kZip64LocatorSignature || recordOffset > locator) {
    return false;
  }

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

  unsigned char record[kZip64EndRecordSize];
  m_storage.file.Seek(static_cast<int64_t>(recordStart), CFile::begin);
  ReadBytes(record, kZip64EndRecordSize);
  const uint32_t diskNumber = LongFieldAt(record, kZip64EndDiskNumber);
  const uint32_t centralDirDisk = LongFieldAt(record, kZip64EndCentralDirDisk);
  const uint64_t entriesOnDisk = Zip64FieldAt(record, kZip64EndEntriesOnDisk);
  const uint64_t totalEntries = Zip64FieldAt(record, kZip64EndTotalEntries);
  const uint64_t size = Zip64FieldAt(record, kZip64EndCentralDirSize);
  const uint64_t offset = Zip64FieldAt(record, kZip64EndCentralDirOffset);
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
  unsigned char lead[kZip64EndRecordLead];
  m_storage.file.Seek(static_cast<int64_t>(start), CFile::begin);
  ReadBytes(lead, kZip64EndRecordLead);
  return LongFieldAt(lead, 0) == kZip64EndRecordSignature &&
         Zip64FieldAt(lead, kZip64EndRecordSizeField) == locator - start - kZip64EndRecordLead;
}
