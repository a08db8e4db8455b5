// CZipReader: extracting the current entry's data through the 16384-byte window, stored or
// inflated, with the CRC-32 test when the entry is closed.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/memory.h"

namespace {

// ReadEntryData returns a signed count, so one call delivers at most this many bytes.
constexpr uint32_t kMaxDelivery = 0x7FFFFFFF;

}  // namespace

void CZipReader::CreateReadEntry() {
  unsigned char* window =
      static_cast<unsigned char*>(AllocateMemory(ZipReadEntry::kInputBufferSize));
  ZipReadEntry* entry = nullptr;
  try {
    entry = static_cast<ZipReadEntry*>(AllocateMemory(sizeof(ZipReadEntry)));
  } catch (CMemoryException*) {
    FreeMemory(window);
    throw;
  }
  // All zero: no stream yet, crc 0, total out 0, nothing ended short.
  std::memset(entry, 0, sizeof(ZipReadEntry));
  entry->inputBuffer = window;
  m_storage.readEntry = entry;
}

void CZipReader::ReleaseReadEntry() {
  ZipReadEntry* entry = m_storage.readEntry;
  if (entry == nullptr) return;
  FreeMemory(entry->inputBuffer);
  FreeMemory(entry);
  m_storage.readEntry = nullptr;
}

void CZipReader::OpenEntry() {
  if (m_storage.readEntry != nullptr) CloseEntry();
  const ZipEntryInfo& info = m_storage.currentInfo;
  const uint64_t dataStart =
      m_storage.currentLocalHeaderOffset + zip_format::kLocalHeaderSize + CheckLocalHeader();

  CreateReadEntry();
  ZipReadEntry* entry = m_storage.readEntry;
  entry->storedCrc = info.crc;
  entry->method = info.method;
  entry->bytesBeforeArchive = m_storage.bytesBeforeArchive;
  // The counters are set before the stream, so that an entry whose stream cannot be set up
  // still closes without a CRC test.
  entry->compressedRemaining = info.compressedSize;
  entry->uncompressedRemaining = info.uncompressedSize;
  entry->posInArchive = dataStart;
  entry->stream.avail_in = 0;
  if (entry->method != zip_format::kMethodStored) {
    entry->stream.zalloc = &CZipFileBase::ZipAlloc;
    entry->stream.zfree = &CZipFileBase::ZipFree;
    entry->stream.opaque = ZlibOpaque();
    // Negative window bits: raw deflate data, no zlib header or trailer, 32 KiB window.
    const int code =
        inflateInit2_(&entry->stream, -MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (code != Z_OK) CheckError(code);
    entry->streamInitialised = 1;
  }
}

int32_t CZipReader::ReadEntryData(void* buffer, uint32_t size) {
  ZipReadEntry* entry = m_storage.readEntry;
  if (entry == nullptr) RaiseError(ZIPERR_BAD_PARAMETER);
  if (size == 0 || buffer == nullptr) return 0;
  if (entry->endedShort) RaiseError(ZIPERR_BAD_ARCHIVE);
  entry->stream.next_out = static_cast<Bytef*>(buffer);
  entry->stream.avail_out =
      static_cast<uInt>(std::min<uint64_t>({size, entry->uncompressedRemaining, kMaxDelivery}));

  // Every pass delivers at least one byte or raises, and avail_out never exceeds
  // uncompressedRemaining, so the loop ends with the caller's room or the entry used up.
  uint32_t count = 0;
  while (entry->stream.avail_out > 0) {
    RefillWindow(entry);
    count += entry->method == zip_format::kMethodStored ? CopyStored(entry) : InflateSome(entry);
  }
  return static_cast<int32_t>(count);
}

void CZipReader::RefillWindow(ZipReadEntry* entry) {
  if (entry->stream.avail_in > 0 || entry->compressedRemaining == 0) return;
  const uint32_t n = static_cast<uint32_t>(
      std::min<uint64_t>(entry->compressedRemaining, ZipReadEntry::kInputBufferSize));
  m_storage.file.Seek(static_cast<int64_t>(entry->bytesBeforeArchive + entry->posInArchive),
                      CFile::begin);
  if (m_storage.file.Read(entry->inputBuffer, n) < n) {
    // The archive ends inside the entry's data.
    entry->endedShort = 1;
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  entry->posInArchive += n;
  entry->compressedRemaining -= n;
  entry->stream.next_in = entry->inputBuffer;
  entry->stream.avail_in = n;
}

uint32_t CZipReader::CopyStored(ZipReadEntry* entry) {
  z_stream& stream = entry->stream;
  const uint32_t k = std::min(stream.avail_out, stream.avail_in);
  if (k == 0) {
    // The window is empty and nothing is left to refill it: the compressed size is smaller
    // than the uncompressed one.
    entry->endedShort = 1;
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  std::memcpy(stream.next_out, stream.next_in, k);
  entry->crc = static_cast<uint32_t>(crc32(entry->crc, stream.next_out, k));
  entry->uncompressedRemaining -= k;
  stream.next_in += k;
  stream.avail_in -= k;
  stream.next_out += k;
  stream.avail_out -= k;
  stream.total_out += k;
  return k;
}

uint32_t CZipReader::InflateSome(ZipReadEntry* entry) {
  z_stream& stream = entry->stream;
  const Bytef* start = stream.next_out;
  const uLong totalBefore = stream.total_out;
  const int code = inflate(&stream, Z_SYNC_FLUSH);
  const uint32_t produced = static_cast<uint32_t>(stream.total_out - totalBefore);
  entry->crc = static_cast<uint32_t>(crc32(entry->crc, start, produced));
  entry->uncompressedRemaining -= produced;
  if (code == Z_STREAM_END) {
    // The stream may end only where the entry does; earlier, the data is cut short.
    if (entry->uncompressedRemaining > 0) {
      entry->endedShort = 1;
      RaiseError(ZIPERR_BAD_ARCHIVE);
    }
    return produced;
  }
  CheckError(code);
  return produced;
}

void CZipReader::CloseEntry() {
  ZipReadEntry* entry = m_storage.readEntry;
  if (entry == nullptr) return;
  // Both refusals leave the entry open, so every later close reports the damage again.
  if (entry->endedShort) RaiseError(ZIPERR_BAD_ARCHIVE);
  if (entry->uncompressedRemaining == 0 && entry->crc != entry->storedCrc) {
    RaiseError(ZIPERR_CRC_MISMATCH);
  }
  if (entry->streamInitialised) inflateEnd(&entry->stream);
  ReleaseReadEntry();
}

void CZipReader::Close() {
  if (IsClosed()) return;
  if (m_storage.readEntry != nullptr) CloseEntry();
  m_storage.file.Close();
}
