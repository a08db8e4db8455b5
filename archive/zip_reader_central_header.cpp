// CZipReader::ReadCentralHeader: the current entry's central directory file header, its fixed
// fields with one read and its name, extra field and comment with another.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "archive/dos_time.h"
#include "archive/extra_field.h"
#include "archive/extra_field_time.h"
#include "archive/little_endian.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"

using namespace zip_format;

namespace {

// Copies up to size bytes of the length bytes at field into buffer, when one is given, with a
// NUL behind them when the buffer is longer than they are.
void CopyText(const unsigned char* field, uint32_t length, char* buffer, uint32_t size) {
  if (buffer == nullptr) return;
  const uint32_t copied = std::min(length, size);
  if (copied > 0) std::memcpy(buffer, field, copied);
  if (length < size) buffer[length] = '\0';
}

// The local time of a DOS date and time word, found on the first call only, since reading it
// takes the zone's rules and a true time in UTC makes it unneeded. Handed on by std::ref, which
// std::function holds without allocating.
class LocalDosTime {
 public:
  explicit LocalDosTime(uint32_t dosDateTime) : m_dosDateTime(dosDateTime) {}
  time_t operator()() {
    if (!m_read) {
      m_time = TimeFromDosDateTime(m_dosDateTime);
      m_read = true;
    }
    return m_time;
  }

 private:
  uint32_t m_dosDateTime;
  bool m_read = false;
  time_t m_time = 0;
};

}  // namespace

void CZipReader::ReadCentralHeader(ZipEntryInfo* info, uint64_t* localHeaderOffset,
                                   MemoryBlock* variable) {
  unsigned char header[kCentralHeaderSize];
  SeekArchive(m_storage.currentEntryPos);
  ReadBytes(header, kCentralHeaderSize);
  if (LongFieldAt(header, 0) != kCentralHeaderSignature) RaiseError(ZIPERR_BAD_ARCHIVE);

  info->versionMadeBy = ShortFieldAt(header, kCentralVersionMadeBy);
  info->versionNeeded = ShortFieldAt(header, kCentralVersionNeeded);
  info->flag = ShortFieldAt(header, kCentralFlag);
  info->method = ShortFieldAt(header, kCentralMethod);
  info->dosDate = LongFieldAt(header, kCentralDosTime);
  info->crc = LongFieldAt(header, kCentralCrc);
  const uint32_t compressedSize = LongFieldAt(header, kCentralCompressedSize);
  const uint32_t uncompressedSize = LongFieldAt(header, kCentralUncompressedSize);
  info->compressedSize = compressedSize;
  info->uncompressedSize = uncompressedSize;
  info->fileNameLength = ShortFieldAt(header, kCentralNameLength);
  info->extraFieldLength = ShortFieldAt(header, kCentralExtraLength);
  info->commentLength = ShortFieldAt(header, kCentralCommentLength);
  info->diskNumberStart = ShortFieldAt(header, kCentralDiskNumberStart);
  // Only single-disk archives are read: an entry on another disk (or whose disk a Zip64 field
  // would name) is not in this file.
  if (info->diskNumberStart != 0) RaiseError(ZIPERR_BAD_ARCHIVE);
  info->internalAttr = ShortFieldAt(header, kCentralInternalAttr);
  info->externalAttr = LongFieldAt(header, kCentralExternalAttr);
  const uint32_t offset = LongFieldAt(header, kCentralLocalHeaderOffset);
  *localHeaderOffset = offset;

  // The Zip64 values, the true time and the name come from the parts behind the fixed fields,
  // which are read whole.
  const uint32_t variableLength =
      info->fileNameLength + info->extraFieldLength + info->commentLength;
  *variable = AllocateBlock(variableLength);
  if (variableLength > 0) ReadBytes(variable->get(), variableLength);
  const unsigned char* extra = variable->get() + info->fileNameLength;
  if (compressedSize == kZip64Marker || uncompressedSize == kZip64Marker ||
      offset == kZip64Marker) {
    ApplyZip64Field(extra, info->extraFieldLength, info, localHeaderOffset);
  }
  // A time in UTC wins over the DOS word's local time: from the central extra field, else from
  // the local one.
  LocalDosTime dosTime(info->dosDate);
  const std::function<time_t()> reading(std::ref(dosTime));
  time_t trueTime = 0;
  if (ExtraFieldModTime(extra, info->extraFieldLength, reading, &trueTime) ||
      LocalModTime(*localHeaderOffset, reading, &trueTime)) {
    info->modTime = trueTime;
  } else {
    info->modTime = dosTime();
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

bool CZipReader::LocalModTime(uint64_t localHeaderOffset, const std::function<time_t()>& dosTime,
                              time_t* modTime) {
  // An offset no file position can reach is the local header check's to refuse, when the entry
  // is opened; so is one where no local header starts.
  if (localHeaderOffset > static_cast<uint64_t>(INT64_MAX) - m_storage.bytesBeforeArchive) {
    return false;
  }
  unsigned char header[kLocalHeaderSize];
  SeekArchive(localHeaderOffset);
  ReadBytes(header, kLocalHeaderSize);
  const uint32_t extraLength = ShortFieldAt(header, kLocalExtraLength);
  if (LongFieldAt(header, 0) != kLocalHeaderSignature || extraLength == 0) return false;
  m_storage.file.Seek(static_cast<int64_t>(ShortFieldAt(header, kLocalNameLength)), CFile::current);
  const MemoryBlock extra = ReadExtraField(extraLength);
  return ExtraFieldModTime(extra.get(), extraLength, dosTime, modTime);
}

MemoryBlock CZipReader::ReadExtraField(uint32_t length) {
  MemoryBlock extra = AllocateBlock(length);
  if (length > 0) ReadBytes(extra.get(), length);
  return extra;
}

void CZipReader::GetEntryInfo(ZipEntryInfo* info, char* fileName, uint32_t fileNameSize,
                              void* extraField, uint32_t extraFieldSize, char* comment,
                              uint32_t commentSize) const {
  const ZipEntryInfo& current = m_storage.currentInfo;
  if (info != nullptr) *info = current;
  const unsigned char* name = m_storage.currentVariable.get();
  const unsigned char* extra = name + current.fileNameLength;
  CopyText(name, current.fileNameLength, fileName, fileNameSize);
  const uint32_t extraCopied = std::min(current.extraFieldLength, extraFieldSize);
  if (extraField != nullptr && extraCopied > 0) std::memcpy(extraField, extra, extraCopied);
  CopyText(extra + current.extraFieldLength, current.commentLength, comment, commentSize);
}
