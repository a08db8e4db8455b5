// CZipReader::CheckLocalHeader: the current entry's local file header compared with its
// central directory file header, read with one read, including the sizes of a local Zip64 extra
// field.
#include "archive/extra_field.h"
#include "archive/little_endian.h"
#include "archive/memory_block.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"

using zip_format::kZip64Marker;

uint32_t CZipReader::CheckLocalHeader() {
  const ZipEntryInfo& central = m_storage.currentInfo;
  unsigned char header[zip_format::kLocalHeaderSize];
  SeekArchive(m_storage.currentLocalHeaderOffset);
  ReadBytes(header, zip_format::kLocalHeaderSize);
  if (LongFieldAt(header, 0) != zip_format::kLocalHeaderSignature) RaiseError(ZIPERR_BAD_ARCHIVE);
  const uint32_t flag = ShortFieldAt(header, zip_format::kLocalFlag);
  const uint32_t method = ShortFieldAt(header, zip_format::kLocalMethod);
  if (method != central.method ||
      (method != zip_format::kMethodStored && method != zip_format::kMethodDeflated)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  const uint32_t crc = LongFieldAt(header, zip_format::kLocalCrc);
  const uint32_t compressedSize = LongFieldAt(header, zip_format::kLocalCompressedSize);
  const uint32_t uncompressedSize = LongFieldAt(header, zip_format::kLocalUncompressedSize);

  // With sizes deferred to a data descriptor the local values are placeholders. A local size
  // holding the marker is compared once the Zip64 field behind the name can be read.
  const bool compared = (flag & zip_format::kFlagDataDescriptor) == 0;
  const bool compressedMarked = compared && compressedSize == kZip64Marker;
  const bool uncompressedMarked = compared && uncompressedSize == kZip64Marker;
  if (compared &&
      (crc != central.crc || (!compressedMarked && compressedSize != central.compressedSize) ||
       (!uncompressedMarked && uncompressedSize != central.uncompressedSize))) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  const uint32_t nameLength = ShortFieldAt(header, zip_format::kLocalNameLength);
  if (nameLength != central.fileNameLength) RaiseError(ZIPERR_BAD_ARCHIVE);
  const uint32_t extraLength = ShortFieldAt(header, zip_format::kLocalExtraLength);
  if (compressedMarked || uncompressedMarked) {
    m_storage.file.Seek(nameLength, CFile::current);
    const MemoryBlock extra = ReadExtraField(extraLength);
    CheckZip64LocalSizes(extra.get(), extraLength, compressedMarked, uncompressedMarked);
  }
  return nameLength + extraLength;
}

void CZipReader::CheckZip64LocalSizes(const unsigned char* extra, uint32_t extraLength,
                                      bool compressedMarked, bool uncompressedMarked) {
  ExtraRecord field;
  if (!FindExtraRecord(extra, extraLength, zip_format::kExtraZip64, &field)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  // A local Zip64 field carries both sizes, uncompressed first. One that is shorter holds only
  // the values whose local fields are marked, in the same order.
  const bool both = field.length >= zip_format::kZip64LocalSizesLength;
  const uint32_t needed = (uncompressedMarked ? zip_format::kZip64ValueSize : 0) +
                          (compressedMarked ? zip_format::kZip64ValueSize : 0);
  if (field.length < needed) RaiseError(ZIPERR_BAD_ARCHIVE);
  const unsigned char* value = field.data;
  uint64_t uncompressedSize = m_storage.currentInfo.uncompressedSize;
  uint64_t compressedSize = m_storage.currentInfo.compressedSize;
  if (uncompressedMarked || both) {
    uncompressedSize = LoadLittleEndian(value, zip_format::kZip64ValueSize);
    value += zip_format::kZip64ValueSize;
  }
  if (compressedMarked || both)
    compressedSize = LoadLittleEndian(value, zip_format::kZip64ValueSize);
  if ((uncompressedMarked && uncompressedSize != m_storage.currentInfo.uncompressedSize) ||
      (compressedMarked && compressedSize != m_storage.currentInfo.compressedSize)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
}
