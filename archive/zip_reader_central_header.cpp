// CZipReader::ReadCentralHeader: the current entry's central directory file header, its fixed
// fields and as much of its name, extra field and comment as the caller has room for.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/dos_time.h"
#include "archive/extra_field.h"
#include "archive/extra_field_time.h"
#include "archive/little_endian.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"

using namespace zip_format;

void CZipReader::ReadCentralHeader(ZipEntryInfo* info, uint64_t* localHeaderOffset, char* fileName,
                                   uint32_t fileNameSize, void* extraField, uint32_t extraFieldSize,
                                   char* comment, uint32_t commentSize) {
  SeekArchive(m_storage.currentEntryPos);
  const uint32_t signature = GetLong();
  if (signature != kCentralHeaderSignature) RaiseError(ZIPERR_BAD_ARCHIVE);

  info->versionMadeBy = GetShort();
  info->versionNeeded = GetShort();
  info->flag = GetShort();
  info->method = GetShort();
  info->dosDate = GetLong();
  info->modTime = TimeFromDosDateTime(info->dosDate);
  info->crc = GetLong();
  const uint32_t compressedSize = GetLong();
  const uint32_t uncompressedSize = GetLong();
  info->compressedSize = compressedSize;
  info->uncompressedSize = uncompressedSize;
  info->fileNameLength = GetShort();
  info->extraFieldLength = GetShort();
  info->commentLength = GetShort();
  info->diskNumberStart = GetShort();
  // Only single-disk archives are read: an entry on another disk (or whose disk a Zip64 field
  // would name) is not in this file.
  if (info->diskNumberStart != 0) RaiseError(ZIPERR_BAD_ARCHIVE);
  info->internalAttr = GetShort();
  info->externalAttr = GetLong();
  const uint32_t offset = GetLong();
  *localHeaderOffset = offset;

  if (fileName != nullptr) {
    const uint32_t n = std::min(info->fileNameLength, fileNameSize);
    if (info->fileNameLength < fileNameSize) fileName[info->fileNameLength] = '\0';
    if (n > 0) ReadBytes(fileName, n);
    if (n < info->fileNameLength) m_storage.file.Seek(info->fileNameLength - n, CFile::current);
  } else if (info->fileNameLength > 0) {
    m_storage.file.Seek(info->fileNameLength, CFile::current);
  }
  // The extra field is read whole: the Zip64 values and the true time come from it.
  const MemoryBlock extra = ReadExtraField(info->extraFieldLength);
  if (extraField != nullptr) {
    std::memcpy(extraField, extra.get(), std::min(info->extraFieldLength, extraFieldSize));
  }
  if (comment != nullptr) {
    const uint32_t n = std::min(info->commentLength, commentSize);
    if (info->commentLength < commentSize) comment[info->commentLength] = '\0';
    if (n > 0) ReadBytes(comment, n);
  }
  if (compressedSize == kZip64Marker || uncompressedSize == kZip64Marker ||
      offset == kZip64Marker) {
    ApplyZip64Field(extra.get(), info->extraFieldLength, info, localHeaderOffset);
  }
  // A time in UTC wins over the DOS word's local time: from the central extra field, else from
  // the local one.
  time_t trueTime = 0;
  if (ExtraFieldModTime(extra.get(), info->extraFieldLength, info->modTime, &trueTime) ||
      LocalModTime(*localHeaderOffset, info->modTime, &trueTime)) {
    info->modTime = trueTime;
  }
}

void CZipReader::ApplyZip64Field(const unsigned char* extra, uint32_t extraLength,
                                 ZipEntryInfo* info, uint64_t* localHeaderOffset) {
  ExtraRecord field;
  if (!FindExtraRecord(extra, extraLength, kExtraZip64, &field)) RaiseError(ZIPERR_BAD_ARCHIVE);
  // The field holds the marked values only, in this order; one too short for them is damaged.
  uint64_t* const values[] = {&info->uncompressedSize, &info->compressedSize, localHeaderOffset};
  uint32_t used = 0;
  for (uint64_t* value : values) {
    if (*value != kZip64Marker) continue;
    if (field.length - used < kZip64ValueSize) RaiseError(ZIPERR_BAD_ARCHIVE);
    *value = LoadLittleEndian(field.data + used, kZip64ValueSize);
    used += kZip64ValueSize;
  }
}

bool CZipReader::LocalModTime(uint64_t localHeaderOffset, time_t dosTime, time_t* modTime) {
  // An offset no file position can reach is the local header check's to refuse, when the entry
  // is opened; so is one where no local header starts.
  if (localHeaderOffset > static_cast<uint64_t>(INT64_MAX) - m_storage.bytesBeforeArchive) {
    return false;
  }
  unsigned char header[kLocalHeaderSize];
  SeekArchive(localHeaderOffset);
  ReadBytes(header, kLocalHeaderSize);
  const uint32_t extraLength =
      static_cast<uint32_t>(LoadLittleEndian(header + kLocalExtraLength, kShortFieldWidth));
  if (LoadLittleEndian(header, kLongFieldWidth) != kLocalHeaderSignature || extraLength == 0) {
    return false;
  }
  m_storage.file.Seek(
      static_cast<int64_t>(LoadLittleEndian(header + kLocalNameLength, kShortFieldWidth)),
      CFile::current);
  const MemoryBlock extra = ReadExtraField(extraLength);
  return ExtraFieldModTime(extra.get(), extraLength, dosTime, modTime);
}

MemoryBlock CZipReader::ReadExtraField(uint32_t length) {
  MemoryBlock extra = AllocateBlock(length);
  if (length > 0) ReadBytes(extra.get(), length);
  return extra;
}
