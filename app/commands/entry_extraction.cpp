// The data of an entry into a new file, and the entries whose data is no file's content.
#include "app/commands/entry_extraction.h"

#include <algorithm>
#include <memory>
#include <new>

#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_format.h"
#include "platform/core/exception.h"

bool IsSymbolicLinkEntry(const ZipEntryInfo& info) {
  return (info.versionMadeBy >> 8) == zip_format::kHostUnix &&
         ((info.externalAttr >> 16) & zip_format::kUnixFileTypeBits) ==
             zip_format::kUnixSymbolicLink;
}

void RequireFileContent(const ZipEntryInfo& info, const CString& archivePath,
                        const CString& entryName) {
  if ((info.flag & (zip_format::kFlagEncrypted | zip_format::kFlagStrongEncryption)) != 0) {
    throw new CUnsafeEntryException(CUnsafeEntryException::encryptedEntry, archivePath, entryName);
  }
  if (IsSymbolicLinkEntry(info)) {
    throw new CUnsafeEntryException(CUnsafeEntryException::symbolicLink, archivePath, entryName);
  }
  if (info.method != zip_format::kMethodStored && info.method != zip_format::kMethodDeflated) {
    throw new CUnsafeEntryException(CUnsafeEntryException::unsupportedMethod, archivePath,
                                    entryName, info.method);
  }
}

void CopyEntryInto(CZipReader& reader, const ZipEntryInfo& info, CFile& target,
                   CProgressObserver* progress, uint64_t done) {
  reader.OpenEntry();
  // Pieces this large, or the whole of a smaller entry, are inflated straight into the buffer
  // and go from there to the file without a copy into its write buffer.
  const uint32_t bufferSize = static_cast<uint32_t>(std::max<uint64_t>(
      1, std::min<uint64_t>(info.uncompressedSize, CZipReader::kDirectReadSize)));
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) ThrowMemoryException();
  // A call that delivers less than the buffer is the entry's end; an entry whose size is a
  // multiple of the buffer ends with a call that delivers 0.
  int32_t count;
  do {
    count = reader.ReadEntryData(buffer.get(), bufferSize);
    if (count > 0) {
      target.Write(buffer.get(), static_cast<unsigned>(count));
      done += static_cast<uint64_t>(count);
    }
    if (progress != nullptr) progress->Advance(done);
  } while (count == static_cast<int32_t>(bufferSize));
  reader.ApplyEntryInfo(&target, &info);
}
