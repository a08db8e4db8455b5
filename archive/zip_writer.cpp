// CZipWriter: local headers and deflate data entry by entry, the central directory at Close.
#include "archive/zip_writer.h"

#include <cassert>
#include <cstring>

#include "archive/dos_time.h"
#include "archive/extended_timestamp_field.h"
#include "archive/little_endian.h"
#include "archive/raw_deflate.h"
#include "archive/utf8_text.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_trailer.h"
#include "platform/core/memory.h"

using namespace zip_format;

namespace {

// kAppendMode goes without modeCreate, so a missing file is an error there and not a new archive.
// Both modes keep other writers out, because headers already in the file are patched by position
// later.
constexpr unsigned kCreateMode = CFile::modeCreate | CFile::shareDenyWrite | CFile::modeWrite;
constexpr unsigned kAppendMode = CFile::modeNoTruncate | CFile::shareDenyWrite | CFile::modeWrite;
static_assert(kCreateMode == 0x1021 && kAppendMode == 0x2021);

// The bits merely record the effort spent; inflating does not depend on them. Level -1, levels 3
// to 7 and levels zlib will refuse all give 0, so a bad level is not caught here but in
// StartDeflate.
uint32_t FlagFromLevel(int level) {
  switch (level) {
    case 8:
    case 9:
      return kFlagMaximumCompression;
    case 2:
      return kFlagFast;
    case 1:
      return kFlagSuperFast;
    default:
      return 0;
  }
}

// Readers take a name without bit 11 in the old DOS code page; a UTF-8 name says what it is.
uint32_t FlagFromName(const CString& name) {
  const size_t length = static_cast<size_t>(name.GetLength());
  // Plain ASCII reads the same either way and needs no bit. Bytes that are not well-formed UTF-8
  // also go without it, since the bit would then state something false.
  const bool utf8 = !IsAsciiText(name, length) && IsUtf8Text(name, length);
  return utf8 ? kFlagUtf8Name : 0;
}

// The local Zip64 field: its header and both sizes.
constexpr uint32_t kLocalZip64FieldSize = kExtraRecordHeaderSize + kZip64LocalSizesLength;
// The central Zip64 field at its longest: both sizes and the local header offset.
constexpr uint32_t kCentralZip64FieldSize = kExtraRecordHeaderSize + 3 * kZip64ValueSize;

// The central Zip64 field for the values that do not fit their fields, in the field's order,
// written to field; returns its length, 0 when every value fits.
uint32_t CentralZip64Field(const uint64_t (&values)[3], unsigned char* field) {
  // Starts behind the field header, whose length is known only at the end. For {5 GiB, 1000, 0}
  // the first value alone is stored, at offset 4: length becomes 12, the header states 8 data
  // bytes and 12 is returned.
  uint32_t length = kExtraRecordHeaderSize;
  for (const uint64_t value : values) {
    // 0xFFFFFFFF itself counts as not fitting, because in a 32-bit field it is the marker.
    // LongFieldValue draws the same line, so each marker in the header has its value here and no
    // value comes without a marker.
    if (value < kZip64Marker) continue;
    StoreLittleEndian(field + length, value, kZip64ValueSize);
    length += kZip64ValueSize;
  }
  if (length == kExtraRecordHeaderSize) return 0;
  StoreLittleEndian(field, kExtraZip64, kShortFieldWidth);
  StoreLittleEndian(field + kShortFieldWidth, length - kExtraRecordHeaderSize, kShortFieldWidth);
  return length;
}

}  // namespace

CZipWriter::CZipWriter(const char* path, bool append) {
  m_pStorage = &m_storage.file;
  Open(path, append);
}

CZipWriter::CZipWriter(CFile& archive) {
  m_pStorage = &m_storage.file;
  m_storage.file.TakeOver(archive);
  // Entry offsets are taken from the file position, so writing has to start at the end. They count
  // from the file's first byte, bytes already there included.
  m_storage.file.SeekToEnd();
}

CZipWriter::~CZipWriter() = default;

void CZipWriter::Open(const char* path, bool append) {
  if (!IsClosed()) return;
  OpenStorage(m_storage.file, path, append ? kAppendMode : kCreateMode);
  m_storage.file.SeekToEnd();
}

// Serves the fixed part of the central header, where offsets fit in 8 bits; name, extra fields and
// comment are copied in by BuildCentralHeader. centralHeader must be allocated, so calls belong
// between BuildCentralHeader and the release in CloseEntry.
uint32_t CZipWriter::PutValue(uint8_t index, uint32_t value, int count) {
  assert(count <= kLongFieldWidth &&
         index + count <= static_cast<int>(m_storage.entry.centralHeaderSize));
  if (count <= 0) return 0;
  StoreLittleEndian(m_storage.entry.centralHeader + index, value, static_cast<uint32_t>(count));
  return static_cast<uint32_t>(count);
}

void CZipWriter::PutValueToFile(uint32_t value, int count) {
  assert(count >= 1 && count <= kLongFieldWidth);
  unsigned char bytes[kLongFieldWidth];
  StoreLittleEndian(bytes, value, static_cast<uint32_t>(count));
  m_storage.file.Write(bytes, static_cast<unsigned>(count));
}

// The low half goes first, which makes the two 4-byte writes one little-endian 8-byte value:
// 0x100000005 becomes 05 00 00 00 01 00 00 00.
void CZipWriter::PutZip64ValueToFile(uint64_t value) {
  PutValueToFile(static_cast<uint32_t>(value), kLongFieldWidth);
  PutValueToFile(static_cast<uint32_t>(value >> 32), kLongFieldWidth);
}

// Takes a total and not an increment: 0xFFFFFFFE passes, 0xFFFFFFFF raises. Callers that still
// have a choice pass the total they are about to reach, so that a refusal changes nothing.
void CZipWriter::CheckEntryCount(uint64_t count) const {
  // A size field holding the Zip64 marker would send readers to a Zip64 field that is not there.
  if (!m_storage.entry.largeEntry && count >= kZip64Marker) RaiseError(ZIPERR_BAD_PARAMETER);
}

void CZipWriter::CheckEntryArguments(const CString& name, const ZipNewEntryInfo* info, int level,
                                     const CString& comment, const void* localExtra,
                                     unsigned localExtraSize, const void* globalExtra,
                                     unsigned globalExtraSize, int method) const {
  // Has to come first, since the lines below read info.
  if (info == nullptr) RaiseError(ZIPERR_BAD_PARAMETER);
  unsigned char timestamp[kExtendedTimestampFieldSize];
  const uint32_t timestampLength = ExtendedTimestampField(*info, timestamp);
  // The room is what the writer may add to the caller's extra field. With largeEntry and a
  // timestamp that is 20 + 9 = 29 bytes locally and 28 + 9 = 37 centrally, leaving the caller
  // 65506 and 65498 bytes.
  const uint32_t localRoom = (info->largeEntry ? kLocalZip64FieldSize : 0) + timestampLength;
  const uint32_t centralRoom = (info->largeEntry ? kCentralZip64FieldSize : 0) + timestampLength;
  // The room is subtracted from the limit, not added to the caller's size, because a size near 4
  // GiB would wrap the sum and pass. Levels below -1 or above 9 get through here; zlib refuses
  // them in StartDeflate.
  const bool refused = method != Z_DEFLATED || level == 0 ||
                       (localExtra == nullptr && localExtraSize > 0) ||
                       (globalExtra == nullptr && globalExtraSize > 0) ||
                       static_cast<uint32_t>(name.GetLength()) > kMaxFieldLength ||
                       static_cast<uint32_t>(comment.GetLength()) > kMaxFieldLength ||
                       localExtraSize > kMaxFieldLength - localRoom ||
                       globalExtraSize > kMaxFieldLength - centralRoom;
  if (refused) RaiseError(ZIPERR_BAD_PARAMETER);
}

void CZipWriter::OpenEntry(CString name, const ZipNewEntryInfo* info, int level, CString comment,
                           const void* localExtra, unsigned localExtraSize, const void* globalExtra,
                           unsigned globalExtraSize, int method) {
  CheckEntryArguments(name, info, level, comment, localExtra, localExtraSize, globalExtra,
                      globalExtraSize, method);
  // Comes after the argument check, so a refused call leaves the previous entry open and usable,
  // and before the position is read, since finishing that entry still writes to the file.
  if (m_storage.inEntry != 0) CloseEntry();
  if (name.IsEmpty()) name = "-";

  unsigned char timestamp[kExtendedTimestampFieldSize];
  const uint32_t timestampLength = ExtendedTimestampField(*info, timestamp);
  const uint64_t position = m_storage.file.GetPosition();
  // The offset's own Zip64 field: 8 bytes behind the field header.
  if (position >= kZip64Marker && !info->largeEntry &&
      globalExtraSize >
          kMaxFieldLength - timestampLength - kExtraRecordHeaderSize - kZip64ValueSize) {
    // With a 9-byte timestamp the limit is 65535 - 9 - 4 - 8 = 65514 bytes. A large entry is
    // exempt because CheckEntryArguments has already reserved the longest central field for it.
    RaiseError(ZIPERR_BAD_PARAMETER);
  }
  ZipWriteEntry& entry = m_storage.entry;
  entry.dosDate = DosDateTimeFromTime(info->dosDate, info->modTime);
  entry.flag = FlagFromLevel(level) | FlagFromName(name);
  entry.method = static_cast<uint32_t>(method);
  entry.crc = 0;
  entry.pendingBytes = 0;
  entry.deflatedByCaller = false;
  entry.largeEntry = info->largeEntry;
  entry.nameLength = static_cast<uint32_t>(name.GetLength());
  entry.localHeaderOffset = position;

  // The extended timestamp goes in front of the caller's extra field in both headers.
  BuildCentralHeader(name, info, comment, {timestamp, timestampLength},
                     {static_cast<const unsigned char*>(globalExtra), globalExtraSize});
  // Written after the central header is built, so that running out of memory there leaves no bytes
  // of this entry in the file.
  WriteLocalHeader(name, {timestamp, timestampLength},
                   {static_cast<const unsigned char*>(localExtra), localExtraSize});
  StartDeflate(level);
  // Set last: if a step above throws, no entry is open and none gets listed in the central
  // directory. Local header bytes already written stay in the file, and the next entry starts
  // behind them.
  m_storage.inEntry = 1;
}

// Builds the header in one block: fixed part, name, timestamp, caller's extra field, comment. An
// 8-byte name with a timestamp and nothing else takes 46 + 8 + 9 = 63 bytes. The Zip64 field has
// no place in the block, as its length depends on the final sizes; AppendCentralHeader inserts it.
void CZipWriter::BuildCentralHeader(const CString& name, const ZipNewEntryInfo* info,
                                    const CString& comment, ExtraBytes timestamp,
                                    ExtraBytes globalExtra) {
  ZipWriteEntry& entry = m_storage.entry;
  const uint32_t nameLength = static_cast<uint32_t>(name.GetLength());
  const uint32_t commentLength = static_cast<uint32_t>(comment.GetLength());
  // A header left behind by an entry whose compressor could not start is replaced here.
  FreeMemory(entry.centralHeader);
  // Cleared before the allocation, which can throw: the destructor would otherwise free the old
  // block a second time.
  entry.centralHeader = nullptr;
  const uint32_t extraLength = timestamp.size + globalExtra.size;
  entry.centralHeaderSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
  entry.centralHeader = static_cast<unsigned char*>(AllocateMemory(entry.centralHeaderSize));

  PutValue(0, kCentralHeaderSignature, kLongFieldWidth);
  PutValue(kCentralVersionMadeBy, MadeByUnixHost(*info) ? kVersionMadeByUnix : kVersionMadeBy,
           kShortFieldWidth);
  // Provisional, like the zeros below; AppendCentralHeader sets it again once the sizes are known.
  PutValue(kCentralVersionNeeded, kVersionNeeded, kShortFieldWidth);
  PutValue(kCentralFlag, entry.flag, kShortFieldWidth);
  PutValue(kCentralMethod, entry.method, kShortFieldWidth);
  PutValue(kCentralDosTime, entry.dosDate, kLongFieldWidth);
  PutValue(kCentralCrc, 0, kLongFieldWidth);  // CRC-32, sizes, offset: set when the entry is closed
  PutValue(kCentralCompressedSize, 0, kLongFieldWidth);
  PutValue(kCentralUncompressedSize, 0, kLongFieldWidth);
  PutValue(kCentralNameLength, nameLength, kShortFieldWidth);
  PutValue(kCentralExtraLength, extraLength, kShortFieldWidth);
  PutValue(kCentralCommentLength, commentLength, kShortFieldWidth);
  PutValue(kCentralDiskNumberStart, 0, kShortFieldWidth);
  PutValue(kCentralInternalAttr, info->internalAttr, kShortFieldWidth);
  PutValue(kCentralExternalAttr, info->externalAttr, kLongFieldWidth);
  PutValue(kCentralLocalHeaderOffset, 0, kLongFieldWidth);

  unsigned char* cursor = entry.centralHeader + kCentralHeaderSize;
  std::memcpy(cursor, static_cast<const char*>(name), nameLength);
  cursor += nameLength;
  if (timestamp.size > 0) std::memcpy(cursor, timestamp.bytes, timestamp.size);
  cursor += timestamp.size;
  // The caller may pass a null pointer with size 0, and memcpy must not be given null even for no
  // bytes.
  if (globalExtra.size > 0) std::memcpy(cursor, globalExtra.bytes, globalExtra.size);
  cursor += globalExtra.size;
  std::memcpy(cursor, static_cast<const char*>(comment), commentLength);
}

void CZipWriter::WriteLocalHeader(const CString& name, ExtraBytes timestamp,
                                  ExtraBytes localExtra) {
  const ZipWriteEntry& entry = m_storage.entry;
  const unsigned nameLength = static_cast<unsigned>(name.GetLength());
  // A large entry's sizes stand in its Zip64 field, in front of the caller's extra field.
  const uint32_t sizeMarker = entry.largeEntry ? kZip64Marker : 0;
  PutValueToFile(kLocalHeaderSignature, kLongFieldWidth);
  // Decided by largeEntry alone, since PatchLocalHeader does not come back to this field. An
  // offset that needs Zip64 raises the version in the central header, where the offset is stored.
  PutValueToFile(entry.largeEntry ? kVersionNeededZip64 : kVersionNeeded, kShortFieldWidth);
  PutValueToFile(entry.flag, kShortFieldWidth);
  PutValueToFile(entry.method, kShortFieldWidth);
  PutValueToFile(entry.dosDate, kLongFieldWidth);
  PutValueToFile(0, kLongFieldWidth);  // CRC-32, sizes: patched when the entry is closed
  PutValueToFile(sizeMarker, kLongFieldWidth);
  PutValueToFile(sizeMarker, kLongFieldWidth);
  PutValueToFile(nameLength, kShortFieldWidth);
  PutValueToFile((entry.largeEntry ? kLocalZip64FieldSize : 0) + timestamp.size + localExtra.size,
                 kShortFieldWidth);
  m_storage.file.Write(static_cast<const char*>(name), nameLength);
  // Must directly follow the name: PatchLocalHeader finds the two zeros from the name's length
  // alone, and would overwrite other bytes if anything stood in between.
  if (entry.largeEntry) {
    PutValueToFile(kExtraZip64, kShortFieldWidth);
    PutValueToFile(kZip64LocalSizesLength, kShortFieldWidth);
    PutZip64ValueToFile(0);
    PutZip64ValueToFile(0);
  }
  if (timestamp.size > 0) m_storage.file.Write(timestamp.bytes, timestamp.size);
  if (localExtra.size > 0) m_storage.file.Write(localExtra.bytes, localExtra.size);
}

void CZipWriter::StartDeflate(int level) {
  z_stream& stream = m_storage.entry.stream;
  // Also sets total_in and total_out back to 0. They are the entry's two sizes until it is closed,
  // even when the caller supplies the deflate data.
  stream = z_stream();
  stream.next_out = m_storage.entry.outBuffer;
  stream.avail_out = ZipWriteEntry::kOutBufferSize;
  stream.zalloc = ZipAlloc;
  stream.zfree = ZipFree;
  stream.opaque = ZlibOpaque();
  CheckError(deflateInit2_(&stream, level, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemLevel,
                           Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))));
}

int CZipWriter::Deflate(int flush) {
  z_stream& stream = m_storage.entry.stream;
  const uLong before = stream.total_out;
  const int status = deflate(&stream, flush);
  // The difference in total_out is what this call produced: going from 30000 to 30500 adds 500. It
  // is counted before the check below can throw, so pendingBytes matches what outBuffer holds.
  m_storage.entry.pendingBytes += static_cast<uint32_t>(stream.total_out - before);
  // Refused while the bytes are still in outBuffer, so the file never holds data whose count
  // the headers cannot state.
  CheckEntryCount(stream.total_out);
  return status;
}

void CZipWriter::WriteOutBuffer() {
  ZipWriteEntry& entry = m_storage.entry;
  // The buffer is marked empty after the write, so a write that throws leaves pendingBytes and the
  // stream's output position as they were.
  m_storage.file.Write(entry.outBuffer, entry.pendingBytes);
  entry.pendingBytes = 0;
  entry.stream.next_out = entry.outBuffer;
  entry.stream.avail_out = ZipWriteEntry::kOutBufferSize;
}

int CZipWriter::WriteEntryData(const void* data, unsigned size) {
  if (m_storage.inEntry == 0) RaiseError(ZIPERR_BAD_PARAMETER);
  ZipWriteEntry& entry = m_storage.entry;
  if (entry.deflatedByCaller) RaiseError(ZIPERR_BAD_PARAMETER);
  // Stands before the CRC and the stream are touched, so a refused call leaves the entry as it was
  // and smaller pieces can still follow.
  CheckEntryCount(entry.stream.total_in + size);
  // The cast is needed because zlib declares next_in without const; deflate just reads from it.
  // The loop below uses up the input before returning, so data need not outlive the call.
  entry.stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  entry.stream.avail_in = size;
  entry.crc = static_cast<uint32_t>(crc32(entry.crc, static_cast<const Bytef*>(data), size));
  int status = Z_OK;
  // pendingBytes + avail_out stays 16384: a full buffer goes to the file only when more input
  // waits, so compressed data leaves in writes of exactly 16384 bytes until CloseEntry.
  while (entry.stream.avail_in > 0) {
    if (entry.stream.avail_out == 0) WriteOutBuffer();
    // With Z_NO_FLUSH zlib may take all the input and still keep part of its result to itself;
    // FinishDeflate brings that out. Input and room are both present at each call, so zlib can
    // make progress.
    status = Deflate(Z_NO_FLUSH);
    if (status != Z_OK) break;
  }
  return CheckError(status);
}

int CZipWriter::WriteDeflatedEntryData(const void* deflated, unsigned size, uint32_t dataCrc,
                                       uint32_t dataSize) {
  if (m_storage.inEntry == 0) RaiseError(ZIPERR_BAD_PARAMETER);
  ZipWriteEntry& entry = m_storage.entry;
  z_stream& stream = entry.stream;
  // total_in speaks for this writer's own deflate just as long as deflatedByCaller is false; later
  // it counts the caller's data. Mixing both kinds would put pieces of two separate streams into
  // one entry.
  const bool deflateStarted = !entry.deflatedByCaller && stream.total_in > 0;
  if (deflateStarted) RaiseError(ZIPERR_BAD_PARAMETER);
  CheckEntryCount(stream.total_in + dataSize);
  CheckEntryCount(stream.total_out + size);
  // Both limits are checked before this write, and the CRC and counts change after it, so a write
  // that throws leaves them unchanged.
  m_storage.file.Write(deflated, size);
  entry.deflatedByCaller = true;
  // Gives the CRC-32 of the joined data from the two CRCs and the second length, without seeing
  // the data. For the first piece entry.crc is 0 and the result is dataCrc. Pieces passed out of
  // order would give a wrong CRC.
  entry.crc = static_cast<uint32_t>(crc32_combine(entry.crc, dataCrc, dataSize));
  // The unused stream keeps the counts, so that CloseEntry states them as it states its own.
  stream.total_in += dataSize;
  stream.total_out += size;
  return 0;
}

void CZipWriter::FinishDeflate() {
  ZipWriteEntry& entry = m_storage.entry;
  entry.stream.avail_in = 0;
  int status = Z_OK;
  // Z_OK under Z_FINISH means the buffer filled up before the stream ended. With 16000 bytes
  // pending and 1000 to come, the first call adds 384 and returns Z_OK, 16384 bytes are written,
  // the second adds 616 and returns Z_STREAM_END, and those 616 go out below.
  do {
    if (entry.stream.avail_out == 0) WriteOutBuffer();
    status = Deflate(Z_FINISH);
  } while (status == Z_OK);
  if (status == Z_STREAM_END) status = Z_OK;
  CheckError(status);
  if (entry.pendingBytes > 0) m_storage.file.Write(entry.outBuffer, entry.pendingBytes);
  entry.pendingBytes = 0;
}

void CZipWriter::CloseEntry() {
  if (m_storage.inEntry == 0) return;
  ZipWriteEntry& entry = m_storage.entry;
  if (!entry.deflatedByCaller) FinishDeflate();
  // zlib reports an error here for a stream stopped midway, so FinishDeflate has to reach the end
  // first; a stream that took no data ends without one. The totals in the stream outlive this call
  // and supply the sizes below.
  CheckError(deflateEnd(&entry.stream));

  AppendCentralHeader();
  FreeMemory(entry.centralHeader);
  entry.centralHeader = nullptr;

  PatchLocalHeader();
  m_storage.inEntry = 0;
  ++m_storage.entryCount;
}

void CZipWriter::AppendCentralHeader() {
  ZipWriteEntry& entry = m_storage.entry;
  // This order, uncompressed size first, is the one the Zip64 field requires. The fixed header
  // fields have the compressed size first, hence the crossed indexes below.
  const uint64_t values[3] = {entry.stream.total_in, entry.stream.total_out,
                              entry.localHeaderOffset};
  unsigned char zip64Field[kCentralZip64FieldSize];
  const uint32_t zip64Length = CentralZip64Field(values, zip64Field);
  PutValue(kCentralCrc, entry.crc, kLongFieldWidth);
  PutValue(kCentralCompressedSize, LongFieldValue(values[1]), kLongFieldWidth);
  PutValue(kCentralUncompressedSize, LongFieldValue(values[0]), kLongFieldWidth);
  PutValue(kCentralLocalHeaderOffset, LongFieldValue(values[2]), kLongFieldWidth);
  // A large entry states version 45 even when its sizes turn out small, in agreement with its
  // local header.
  const bool zip64 = entry.largeEntry || zip64Length > 0;
  PutValue(kCentralVersionNeeded, zip64 ? kVersionNeededZip64 : kVersionNeeded, kShortFieldWidth);
  // The Zip64 field goes between the name and the caller's extra field.
  const uint32_t extraLength = static_cast<uint32_t>(
      LoadLittleEndian(entry.centralHeader + kCentralExtraLength, kShortFieldWidth));
  // A small entry with a timestamp that starts at 5 GiB has 9 bytes here and gains 12 for its
  // offset, giving 21. The room checks made when the entry was opened keep the sum within 16 bits.
  PutValue(kCentralExtraLength, extraLength + zip64Length, kShortFieldWidth);
  const uint32_t lead = kCentralHeaderSize + entry.nameLength;
  m_storage.centralDir.Append(entry.centralHeader, lead);
  m_storage.centralDir.Append(zip64Field, zip64Length);
  m_storage.centralDir.Append(entry.centralHeader + lead, entry.centralHeaderSize - lead);
}

void CZipWriter::PatchLocalHeader() {
  const ZipWriteEntry& entry = m_storage.entry;
  CFile& file = m_storage.file;
  // Kept so that the last line can return to it: the next entry's offset and the central
  // directory's start are both read from the file position.
  const uint64_t end = file.GetPosition();
  file.Seek(static_cast<int64_t>(entry.localHeaderOffset + kLocalCrc), CFile::begin);
  PutValueToFile(entry.crc, kLongFieldWidth);
  if (entry.largeEntry) {
    // The sizes keep their markers; the Zip64 field's data follows the name and its header.
    file.Seek(static_cast<int64_t>(entry.localHeaderOffset + kLocalHeaderSize + entry.nameLength +
                                   kExtraRecordHeaderSize),
              CFile::begin);
    // For a header at 1000 with an 8-byte name this lands at 1000 + 30 + 8 + 4 = 1042. The
    // uncompressed size comes first here, but second in the fixed fields of the other branch.
    PutZip64ValueToFile(entry.stream.total_in);
    PutZip64ValueToFile(entry.stream.total_out);
  } else {
    // The casts lose nothing, since CheckEntryCount has kept both counts of such an entry below
    // 0xFFFFFFFF.
    PutValueToFile(static_cast<uint32_t>(entry.stream.total_out), kLongFieldWidth);
    PutValueToFile(static_cast<uint32_t>(entry.stream.total_in), kLongFieldWidth);
  }
  file.Seek(static_cast<int64_t>(end), CFile::begin);
}

void CZipWriter::Close(CString comment) {
  if (IsClosed()) return;
  const uint32_t commentLength = static_cast<uint32_t>(comment.GetLength());
  if (commentLength > kMaxFieldLength) RaiseError(ZIPERR_BAD_PARAMETER);
  if (m_storage.inEntry != 0) CloseEntry();
  // Read after the open entry is finished, as its remaining data still moves the end of the file.
  const uint64_t start = m_storage.file.GetPosition();
  const uint64_t size = m_storage.centralDir.WriteTo(m_storage.file);
  unsigned char trailer[kLongestTrailer];
  // The values follow the member order of ZipTrailerValues. With 70000 entries the Zip64 records
  // are included and the end record's counts hold 0xFFFF.
  const uint32_t length = BuildTrailer({start, size, m_storage.entryCount, commentLength}, trailer);
  m_storage.file.Write(trailer, length);
  if (commentLength > 0) m_storage.file.Write(static_cast<const char*>(comment), commentLength);
  m_storage.file.Close();
}
