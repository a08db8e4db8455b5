// The Zip64 end record, its locator and the end record, written field by field at a cursor.
#include "archive/zip_trailer.h"

#include "archive/little_endian.h"

using namespace zip_format;

uint32_t BuildTrailer(const ZipTrailerValues& values, unsigned char (&trailer)[kLongestTrailer]) {
  LittleEndianWriter cursor(trailer);
  if (values.centralDirOffset >= kZip64Marker || values.centralDirSize >= kZip64Marker ||
      values.entryCount >= kZip64CountMarker) {
    cursor.Put(kZip64EndRecordSignature, kLongFieldWidth);
    cursor.Put(kZip64EndRecordSize - kZip64EndRecordLead, kZip64ValueSize);
    cursor.Put(kVersionMadeBy, kShortFieldWidth);
    cursor.Put(kVersionNeededZip64, kShortFieldWidth);
    cursor.Put(0, kLongFieldWidth);  // this disk
    cursor.Put(0, kLongFieldWidth);  // disk where the central directory starts
    cursor.Put(values.entryCount, kZip64ValueSize);
    cursor.Put(values.entryCount, kZip64ValueSize);
    cursor.Put(values.centralDirSize, kZip64ValueSize);
    cursor.Put(values.centralDirOffset, kZip64ValueSize);
    cursor.Put(kZip64LocatorSignature, kLongFieldWidth);
    cursor.Put(0, kLongFieldWidth);  // disk of the Zip64 end record
    cursor.Put(values.centralDirOffset + values.centralDirSize, kZip64ValueSize);
    cursor.Put(1, kLongFieldWidth);  // disks in all
  }
  const uint64_t entries =
      values.entryCount < kZip64CountMarker ? values.entryCount : kZip64CountMarker;
  cursor.Put(kEndRecordSignature, kLongFieldWidth);
  cursor.Put(0, kShortFieldWidth);  // this disk
  cursor.Put(0, kShortFieldWidth);  // disk where the central directory starts
  cursor.Put(entries, kShortFieldWidth);
  cursor.Put(entries, kShortFieldWidth);
  cursor.Put(LongFieldValue(values.centralDirSize), kLongFieldWidth);
  cursor.Put(LongFieldValue(values.centralDirOffset), kLongFieldWidth);
  cursor.Put(values.commentLength, kShortFieldWidth);
  return cursor.Length();
}
