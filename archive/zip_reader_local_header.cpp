// CZipReader::CheckLocalHeader: the current entry's local file header compared with its
// central directory file header, including the sizes of a local Zip64 extra field.
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"

using zip_format::kZip64Marker;

uint32_t CZipReader::CheckLocalHeader() {
  const ZipEntryInfo& central = m_storage.currentInfo;
  SeekArchive(m_storage.currentLocalHeaderOffset);
  const uint32_t signature = GetLong();
  if (signature != zip_format::kLocalHeaderSignature) RaiseError(ZIPERR_BAD_ARCHIVE);
  GetShort();  // version needed to extract
  const uint32_t flag = GetShort();
  const uint32_t method = GetShort();
  if (method != central.method ||
      (method != zip_format::kMethodStored && method != zip_format::kMethodDeflated)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  GetLong();  // last mod file time and date
  const uint32_t crc = GetLong();
  const uint32_t compressedSize = GetLong();
  const uint32_t uncompressedSize = GetLong();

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
  const uint32_t nameLength = GetShort();
  if (nameLength != central.fileNameLength) RaiseError(ZIPERR_BAD_ARCHIVE);
  const uint32_t extraLength = GetShort();
  if (compressedMarked || uncompressedMarked) {
    CheckZip64LocalSizes(
        m_storage.currentLocalHeaderOffset + zip_format::kLocalHeaderSize + nameLength, extraLength,
        compressedMarked, uncompressedMarked);
  }
  return nameLength + extraLength;
}

void CZipReader::CheckZip64LocalSizes(uint64_t extraStart, uint32_t extraLength,
                                      bool compressedMarked, bool uncompressedMarked) {
  uint32_t dataLength = 0;
  if (!FindZip64Field(extraStart, extraLength, &dataLength)) RaiseError(ZIPERR_BAD_ARCHIVE);
  // A local Zip64 field carries both sizes, uncompressed first. One that is shorter holds only
  // the values whose local fields are marked, in the same order.
  const bool both = dataLength >= zip_format::kZip64LocalSizesLength;
  const uint32_t needed = (uncompressedMarked ? zip_format::kZip64ValueSize : 0) +
                          (compressedMarked ? zip_format::kZip64ValueSize : 0);
  if (dataLength < needed) RaiseError(ZIPERR_BAD_ARCHIVE);
  uint64_t uncompressedSize = m_storage.currentInfo.uncompressedSize;
  uint64_t compressedSize = m_storage.currentInfo.compressedSize;
  if (uncompressedMarked || both) uncompressedSize = Zip64Value();
  if (compressedMarked || both) compressedSize = Zip64Value();
  if ((uncompressedMarked && uncompressedSize != m_storage.currentInfo.uncompressedSize) ||
      (compressedMarked && compressedSize != m_storage.currentInfo.compressedSize)) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
}

bool CZipReader::FindZip64Field(uint64_t extraStart, uint32_t extraLength, uint32_t* dataLength) {
  SeekArchive(extraStart);
  // remaining counts the bytes of the extra field behind the file position; a record that
  // claims more than that ends the walk.
  uint32_t remaining = extraLength;
  while (remaining >= zip_format::kExtraRecordHeaderSize) {
    const uint32_t id = GetShort();
    const uint32_t length = GetShort();
    remaining -= zip_format::kExtraRecordHeaderSize;
    if (length > remaining) return false;
    if (id == zip_format::kExtraZip64) {
      *dataLength = length;
      return true;
    }
    m_storage.file.Seek(length, CFile::current);
    remaining -= length;
  }
  return false;
}
