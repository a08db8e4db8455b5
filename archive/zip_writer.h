// CZipWriter: creates a ZIP archive, or appends entries to an existing file, entry by entry;
// each entry is a raw deflate stream. Close writes the central directory and the end record.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <ctime>

#include "archive/zip_file_base.h"
#include "platform/core/file.h"
#include "platform/core/narrow_string.h"

// What a caller supplies for a new entry.
struct ZipNewEntryInfo {
  // modTime the present moment, largeEntry FALSE, every other field 0.
  ZipNewEntryInfo();

  time_t modTime;         // modification time of the entry
  uint32_t dosDate;       // DOS date/time to store; 0: derive it from modTime
  uint32_t internalAttr;  // internal file attributes; the low 16 bits are stored
  uint32_t externalAttr;  // external file attributes, stored whole
  // TRUE when the entry's data, compressed or not, may reach 4 GiB: its local header then holds
  // Zip64 markers and a Zip64 field with room for 64-bit sizes. FALSE caps both sizes below
  // 0xFFFFFFFF. LargeEntryData tells which a source of a known length needs.
  bool largeEntry;
};

// TRUE when an entry of uncompressedSize bytes needs a ZipNewEntryInfo with largeEntry: its
// size, or the most that deflate can make of it, does not fit a 32-bit size field.
bool LargeEntryData(uint64_t uncompressedSize);

// One block of the central directory being built.
struct ZipCentralDirBlock {
  ZipCentralDirBlock* next;
  uint32_t freeBytes;
  uint32_t usedBytes;
  unsigned char* data;  // kBlockSize bytes
};

// The central directory collected in memory: a chain of fixed-size blocks in which bytes once
// stored never move.
class ZipCentralDirBuffer {
 public:
  static constexpr uint32_t kBlockSize = 4080;

  ZipCentralDirBuffer();
  // Frees every block and its data.
  ~ZipCentralDirBuffer();
  ZipCentralDirBuffer(const ZipCentralDirBuffer&) = delete;
  ZipCentralDirBuffer& operator=(const ZipCentralDirBuffer&) = delete;

  // Copies size bytes behind what is stored; the first call creates a block even for 0 bytes.
  // Throws CMemoryException when a block cannot be had; bytes copied before stay stored.
  void Append(const void* data, uint32_t size);
  // Writes the stored bytes to file at its position, one write per block that holds bytes, and
  // returns their count. A failed write throws CFileException and changes nothing here.
  uint64_t WriteTo(CFile& file) const;

  ZipCentralDirBlock* first;
  ZipCentralDirBlock* last;
};

// The state of the entry being written.
struct ZipWriteEntry {
  static constexpr uint32_t kOutBufferSize = 16384;

  // Allocates outBuffer; throws CMemoryException when it cannot.
  ZipWriteEntry();
  // Frees a held centralHeader, then outBuffer.
  ~ZipWriteEntry();
  ZipWriteEntry(const ZipWriteEntry&) = delete;
  ZipWriteEntry& operator=(const ZipWriteEntry&) = delete;

  z_stream stream;
  uint32_t pendingBytes;
  uint64_t localHeaderOffset;
  unsigned char* centralHeader;
  uint32_t centralHeaderSize;
  uint32_t nameLength;
  // The local header holds Zip64 markers and a Zip64 field for both sizes, which CloseEntry
  // patches.
  bool largeEntry;
  uint32_t flag;
  uint32_t method;
  unsigned char* outBuffer;
  uint32_t dosDate;
  uint32_t crc;
  // TRUE once the entry takes deflate data made by the caller (WriteDeflatedEntryData): its
  // stream then only counts, and CloseEntry finishes no deflate of its own.
  bool deflatedByCaller;
};

struct ZipWriterStorage {
  CFile file;
  ZipCentralDirBuffer centralDir;
  int inEntry = 0;
  ZipWriteEntry entry;
  uint64_t entryCount = 0;
};

class CZipWriter : public CZipFileBase {
 public:
  // Opens the archive at path: append FALSE creates it (truncating an existing file), TRUE
  // opens an existing file and writes behind its last byte (a missing file fails). Throws the
  // platform's CFileException when the file cannot be opened.
  CZipWriter(const char* path, bool append);
  // Releases everything without finishing the archive: an unclosed writer leaves no central
  // directory.
  ~CZipWriter() override;

  // Starts an entry named name (empty: "-") with the time and attributes of info, compressed
  // at level by method, which must be 8; an open entry is finished first. The extra fields and
  // comment are copied; nothing passed need outlive the call. Both headers carry the flag bits
  // of level (8, 9: 2; 2: 4; 1: 6; others 0), plus 0x800 when name has bytes of 0x80 and above
  // and is well-formed UTF-8.
  // An entry with info's largeEntry, or one whose local header starts at 0xFFFFFFFF or later,
  // may need Zip64 fields: version needed 45 in its headers, and in its extra fields the
  // Zip64 field's room (20 bytes locally with largeEntry, up to 28 centrally).
  // Raises ZIPERR_BAD_PARAMETER, before anything changes (an open entry stays open), for a
  // method other than 8, level 0, a null info, a null extra field with a nonzero size, a name,
  // extra field or comment of 65536 bytes or more, or with largeEntry extra fields that leave
  // no room for the Zip64 field; and, once an open entry is finished but before any byte of
  // the new one is written, when the local header starts at 0xFFFFFFFF or later and the
  // central extra field leaves no room for the offset's Zip64 field. On a closed writer the
  // position query throws CFileException. zlib's refusal of level (below -1, above 9) raises
  // streamError behind the written header.
  void OpenEntry(CString name, const ZipNewEntryInfo* info, int level, CString comment,
                 const void* localExtra, unsigned localExtraSize, const void* globalExtra,
                 unsigned globalExtraSize, int method);
  // Compresses size bytes into the open entry; returns 0 (failures are thrown).
  // Raises ZIPERR_BAD_PARAMETER with no entry open, and, for an entry without largeEntry,
  // before anything changes when its uncompressed count would reach 0xFFFFFFFF, and as soon as
  // its compressed count would: those bytes are held back, and the entry can no longer be
  // finished. It raises ZIPERR_BAD_PARAMETER as well for an entry that has taken
  // WriteDeflatedEntryData.
  int WriteEntryData(const void* data, unsigned size);
  // Writes size bytes of deflate data that the caller made from dataSize bytes of the entry's
  // data whose CRC-32 is dataCrc, in place of WriteEntryData: the pieces of one raw deflate
  // stream in their order, the last ending with a final block, since CloseEntry adds nothing.
  // The bytes go to the file as they stand; the entry's CRC-32 and sizes take them in. Returns
  // 0. Raises ZIPERR_BAD_PARAMETER, before anything changes, with no entry open, for an entry
  // that has taken WriteEntryData data, and, for an entry without largeEntry, when its
  // uncompressed or compressed count would reach 0xFFFFFFFF.
  int WriteDeflatedEntryData(const void* deflated, unsigned size, uint32_t dataCrc,
                             uint32_t dataSize);
  // Finishes the open entry: patches its CRC-32 and sizes into both headers. The central
  // header gets a Zip64 field, in front of the caller's extra field, with exactly the values
  // that do not fit their fields. Does nothing when no entry is open. Raises
  // ZIPERR_BAD_PARAMETER when the compressed count of an entry without largeEntry would reach
  // 0xFFFFFFFF, zlib's failures through CheckError.
  void CloseEntry();
  // Finishes an open entry, writes the central directory and the end record with comment,
  // and closes the file. When the central directory's offset, its size or the entry count
  // does not fit the end record, a Zip64 end record and its locator go in front of it, and the
  // end record holds markers in those fields. Does nothing when the file is already closed.
  // Raises ZIPERR_BAD_PARAMETER for a comment of 65536 bytes or more (nothing changes).
  void Close(CString comment);

  // Fills info's modTime with the source's last-modification time from its status query
  // (0 when the query fails, which the DOS conversion clamps to 1980) and its externalAttr
  // with the open file's Unix mode in the high 16 bits (none where the platform has none) and
  // the attribute word of the source's path in the low 16 (the open file's own word when the
  // path no longer answers). Changes nothing else of info, uses no writer state, raises
  // nothing. An entry whose high 16 bits are not 0 is made by host 3 (Unix).
  void FillNewEntryInfo(ZipNewEntryInfo* info, CFile* source) const;

 private:
  void Open(const char* path, bool append);
  uint32_t PutValue(uint8_t index, uint32_t value, int count);
  void PutValueToFile(uint32_t value, int count);
  void PutZip64ValueToFile(uint64_t value);

  // Raises ZIPERR_BAD_PARAMETER when count reaches the Zip64 marker in an entry whose local
  // header cannot take a 64-bit size.
  void CheckEntryCount(uint64_t count) const;
  void CheckEntryArguments(const CString& name, const ZipNewEntryInfo* info, int level,
                           const CString& comment, const void* localExtra, unsigned localExtraSize,
                           const void* globalExtra, unsigned globalExtraSize, int method) const;
  void BuildCentralHeader(const CString& name, const ZipNewEntryInfo* info, const CString& comment,
                          const void* globalExtra, unsigned globalExtraSize);
  void WriteLocalHeader(const CString& name, const void* localExtra, unsigned localExtraSize);
  void StartDeflate(int level);
  // One deflate call with flush, the output counted into pendingBytes; returns its status.
  int Deflate(int flush);
  void WriteOutBuffer();
  // Deflates what zlib still holds with Z_FINISH and writes it out.
  void FinishDeflate();
  // Sets the central header's sizes, offset and version needed, and appends it to centralDir
  // with the Zip64 field that the values which do not fit need.
  void AppendCentralHeader();
  void PatchLocalHeader();

  ZipWriterStorage m_storage;
  uint64_t m_entryDataStart = 0;  // file position of the open entry's first data byte
  uint64_t m_centralDirSize = 0;  // bytes appended to m_storage.centralDir
};
