// CZipReader: extracting the current entry's data through its window, stored or
// inflated ahead into the entry's output buffer, with the CRC-32 test when it is closed.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"
#include "platform/core/memory.h"

namespace {

// ReadEntryData returns a signed count, so one call delivers at most this many bytes.
constexpr uint32_t kMaxDelivery = 0x7FFFFFFF;

// The size of a buffer that holds up to limit bytes of data of which size bytes are left; at
// least 1, so that an empty entry's buffer is a block like any other.
uint32_t BufferSizeFor(uint64_t size, uint32_t limit) {
  return static_cast<uint32_t>(std::max<uint64_t>(1, std::min<uint64_t>(size, limit)));
}

}  // namespace

void CZipReader::CreateReadEntry(bool deflated) {
  const ZipEntryInfo& info = m_storage.currentInfo;
  const uint32_t inputSize =
      deflated ? BufferSizeFor(info.compressedSize, ZipReadEntry::kInflateInputBufferSize)
               : ZipReadEntry::kInputBufferSize;
  const uint32_t outputSize =
      deflated ? BufferSizeFor(info.uncompressedSize, ZipReadEntry::kOutputBufferSize) : 0;
  unsigned char* window = static_cast<unsigned char*>(AllocateMemory(inputSize));
  unsigned char* output = nullptr;
  ZipReadEntry* entry = nullptr;
  try {
    if (deflated) output = static_cast<unsigned char*>(AllocateMemory(outputSize));
    entry = static_cast<ZipReadEntry*>(AllocateMemory(sizeof(ZipReadEntry)));
  } catch (CMemoryException*) {
    FreeMemory(output);
    FreeMemory(window);
    throw;
  }
  // All zero: no stream yet, crc 0, total out 0, nothing ended short, nothing inflated ahead.
  std::memset(entry, 0, sizeof(ZipReadEntry));
  entry->inputBuffer = window;
  entry->inputBufferSize = inputSize;
  entry->outputBuffer = output;
  entry->outputBufferSize = outputSize;
  m_storage.readEntry = entry;
}

void CZipReader::ReleaseReadEntry() {
  ZipReadEntry* entry = m_storage.readEntry;
  if (entry == nullptr) return;
  FreeMemory(entry->outputBuffer);
  FreeMemory(entry->inputBuffer);
  FreeMemory(entry);
  m_storage.readEntry = nullptr;
}

void CZipReader::OpenEntry() {
  if (m_storage.readEntry != nullptr) CloseEntry();
  const ZipEntryInfo& info = m_storage.currentInfo;
  const uint64_t dataStart =
      m_storage.currentLocalHeaderOffset + zip_format::kLocalHeaderSize + CheckLocalHeader();
  NoteOpenEntryExtent(dataStart);

  CreateReadEntry(info.method != zip_format::kMethodStored);
  ZipReadEntry* entry = m_storage.readEntry;
  entry->storedCrc = info.crc;
  entry->method = info.method;
  entry->bytesBeforeArchive = m_storage.bytesBeforeArchive;
  // The counters are set before the stream, so that an entry whose stream cannot be set up
  // still closes without a CRC test.
  entry->compressedRemaining = info.compressedSize;
  entry->uncompressedRemaining = info.uncompressedSize;
  entry->inflateRemaining = info.uncompressedSize;
  entry->posInArchive = dataStart;
  entry->stream.avail_in = 0;
  if (entry->method != zip_format::kMethodStored) {
    entry->stream.zalloc = &CZipFileBase::ZipAlloc;
    entry->stream.zfree = &CZipFileBase::ZipFree;
    entry->stream.opaque = ZlibOpaque();
    const int code = inflateInit2_(&entry->stream, zip_format::kRawDeflateWindowBits, ZLIB_VERSION,
                                   static_cast<int>(sizeof(z_stream)));
    if (code != Z_OK) CheckError(code);
    entry->streamInitialised = 1;
  }
}

int32_t CZipReader::ReadEntryData(void* buffer, uint32_t size) {
  ZipReadEntry* entry = m_storage.readEntry;
  if (entry == nullptr) RaiseError(ZIPERR_BAD_PARAMETER);
  if (size == 0 || buffer == nullptr) return 0;
  if (entry->endedShort) RaiseError(ZIPERR_BAD_ARCHIVE);
  const uint32_t count =
      static_cast<uint32_t>(std::min<uint64_t>({size, entry->uncompressedRemaining, kMaxDelivery}));
  if (entry->method != zip_format::kMethodStored) {
    DeliverInflated(entry, static_cast<unsigned char*>(buffer), count);
    return static_cast<int32_t>(count);
  }
  entry->stream.next_out = static_cast<Bytef*>(buffer);
  entry->stream.avail_out = count;
  // Every pass copies at least one byte or raises, so the loop ends with the caller's room.
  uint32_t copied = 0;
  while (entry->stream.avail_out > 0) {
    if (!RefillWindow(entry)) RaiseReadFailure(entry, ZIPERR_BAD_ARCHIVE);
    copied += CopyStored(entry);
  }
  return static_cast<int32_t>(copied);
}

bool CZipReader::RefillWindow(ZipReadEntry* entry) {
  if (entry->stream.avail_in > 0 || entry->compressedRemaining == 0) return true;
  const uint32_t n =
      static_cast<uint32_t>(std::min<uint64_t>(entry->compressedRemaining, entry->inputBufferSize));
  m_storage.file.Seek(static_cast<int64_t>(entry->bytesBeforeArchive + entry->posInArchive),
                      CFile::begin);
  if (m_storage.file.Read(entry->inputBuffer, n) < n) return false;
  entry->posInArchive += n;
  entry->compressedRemaining -= n;
  entry->stream.next_in = entry->inputBuffer;
  entry->stream.avail_in = n;
  return true;
}

uint32_t CZipReader::CopyStored(ZipReadEntry* entry) {
  z_stream& stream = entry->stream;
  const uint32_t k = std::min(stream.avail_out, stream.avail_in);
  // An empty window with nothing left to refill it: the compressed size is smaller than the
  // uncompressed one.
  if (k == 0) RaiseReadFailure(entry, ZIPERR_BAD_ARCHIVE);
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

void CZipReader::DeliverInflated(ZipReadEntry* entry, unsigned char* buffer, uint32_t count) {
  // Every pass hands on at least one inflated byte, inflating ahead first when none is left,
  // or raises. A failure met ahead is raised once every byte before it is handed on: by the
  // read that reaches it, which is where inflating into the caller's room would have met it,
  // or one read earlier.
  // A large rest is inflated straight into the caller's buffer, which spares copying it out of
  // the output buffer; each inflate call then gives as much output as from there.
  uint32_t done = 0;
  while (done < count) {
    if (entry->outputStart == entry->outputEnd) {
      if (entry->pendingFailure != 0) RaiseReadFailure(entry, entry->pendingFailure);
      const uint32_t rest = count - done;
      if (rest >= kDirectReadSize || rest == entry->inflateRemaining) {
        const uint32_t produced = InflateInto(entry, buffer + done, rest);
        entry->uncompressedRemaining -= produced;
        done += produced;
        continue;
      }
      InflateAhead(entry);
    }
    const uint32_t k = std::min(count - done, entry->outputEnd - entry->outputStart);
    std::memcpy(buffer + done, entry->outputBuffer + entry->outputStart, k);
    entry->outputStart += k;
    entry->uncompressedRemaining -= k;
    done += k;
  }
  if (entry->outputStart == entry->outputEnd && entry->pendingFailure != 0) {
    RaiseReadFailure(entry, entry->pendingFailure);
  }
}

void CZipReader::InflateAhead(ZipReadEntry* entry) {
  const uint32_t produced = InflateInto(entry, entry->outputBuffer, entry->outputBufferSize);
  entry->outputStart = 0;
  entry->outputEnd = produced;
  // Exhausted memory is no damage of the data: it is raised at once.
  const int failure = entry->pendingFailure;
  if (failure != 0 && (produced == 0 || failure == Z_MEM_ERROR)) RaiseReadFailure(entry, failure);
}

uint32_t CZipReader::InflateInto(ZipReadEntry* entry, unsigned char* room, uint32_t size) {
  z_stream& stream = entry->stream;
  stream.next_out = room;
  stream.avail_out = static_cast<uInt>(std::min<uint64_t>(size, entry->inflateRemaining));
  const uLong totalBefore = stream.total_out;
  int failure = 0;
  bool streamEnded = false;
  // Each pass inflates what the window holds, refilled first when it is empty, until the room
  // is full, the stream ends or a failure.
  while (stream.avail_out > 0 && failure == 0 && !streamEnded) {
    if (!RefillWindow(entry)) {
      failure = ZIPERR_BAD_ARCHIVE;  // the archive ends inside the entry's data
      break;
    }
    const int code = inflate(&stream, Z_SYNC_FLUSH);
    streamEnded = code == Z_STREAM_END;
    if (code != Z_OK && !streamEnded) failure = code;
  }
  const uint32_t produced = static_cast<uint32_t>(stream.total_out - totalBefore);
  entry->crc = static_cast<uint32_t>(crc32(entry->crc, room, produced));
  entry->inflateRemaining -= produced;
  // The stream may end only where the entry does; earlier, the data is cut short.
  if (streamEnded && entry->inflateRemaining > 0) failure = ZIPERR_BAD_ARCHIVE;
  entry->pendingFailure = failure;
  return produced;
}

void CZipReader::RaiseReadFailure(ZipReadEntry* entry, int failure) {
  if (failure == ZIPERR_BAD_ARCHIVE) entry->endedShort = 1;
  CheckError(failure);
  // Z_NEED_DICT, which CheckError lets through; raw deflate data never asks for a dictionary.
  RaiseError(failure);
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
