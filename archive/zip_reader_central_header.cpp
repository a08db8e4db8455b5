// CZipReader::ReadCentralHeader: the current entry's central directory file header, its fixed
// fields and as much of its name, extra field and comment as the caller has room for.
#include <algorithm>

#include "archive/dos_time.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"

void CZipReader::ReadCentralHeader(ZipEntryInfo* info, uint64_t* localHeaderOffset, char* fileName,
                                   uint32_t fileNameSize, void* extraField, uint32_t extraFieldSize,
                                   char* comment, uint32_t commentSize) {
  SeekArchive(m_storage.currentEntryPos);
  const uint32_t signature = GetLong();
  if (signature != zip_format::kCentralHeaderSignature) RaiseError(ZIPERR_BAD_ARCHIVE);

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

  // pending counts the bytes of the variable part passed over without being read; the file
  // stands that many bytes before the next field to read.
  uint32_t pending = info->fileNameLength;
  if (fileName != nullptr) {
    const uint32_t n = std::min(info->fileNameLength, fileNameSize);
    if (info->fileNameLength < fileNameSize) fileName[info->fileNameLength] = '\0';
    if (n > 0) ReadBytes(fileName, n);
    pending = info->fileNameLength - n;
  }
  if (extraField != nullptr) {
    const uint32_t n = std::min(info->extraFieldLength, extraFieldSize);
    if (pending > 0) m_storage.file.Seek(pending, CFile::current);
    if (n > 0) ReadBytes(extraField, n);
    pending = info->extraFieldLength - n;
  } else {
    pending += info->extraFieldLength;
  }
  if (comment != nullptr) {
    const uint32_t n = std::min(info->commentLength, commentSize);
    if (info->commentLength < commentSize) comment[info->commentLength] = '\0';
    if (pending > 0) m_storage.file.Seek(pending, CFile::current);
    if (n > 0) ReadBytes(comment, n);
  }
  if (compressedSize == zip_format::kZip64Marker || uncompressedSize == zip_format::kZip64Marker ||
      offset == zip_format::kZip64Marker) {
    ApplyZip64Field(
        m_storage.currentEntryPos + zip_format::kCentralHeaderSize + info->fileNameLength, info,
        localHeaderOffset);
  }
}

void CZipReader::ApplyZip64Field(uint64_t extraStart, ZipEntryInfo* info,
                                 uint64_t* localHeaderOffset) {
  uint32_t dataLength = 0;
  if (!FindZip64Field(extraStart, info->extraFieldLength, &dataLength)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  // The field holds the marked values only, in this order; one too short for them is damaged.
  uint64_t* const values[] = {&info->uncompressedSize, &info->compressedSize, localHeaderOffset};
  for (uint64_t* value : values) {
    if (*value != zip_format::kZip64Marker) continue;
    if (dataLength < zip_format::kZip64ValueSize) RaiseError(ZIPERR_BAD_ARCHIVE);
    *value = Zip64Value();
    dataLength -= zip_format::kZip64ValueSize;
  }
}
