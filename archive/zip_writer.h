// CZipWriter: creates a ZIP archive, or appends entries to an existing file, entry by entry;
// each entry is a raw deflate stream. Close writes the central directory and the end record.
#pragma once

#include <cstdint>

#include "archive/zip_central_dir_buffer.h"
#include "archive/zip_file_base.h"
#include "archive/zip_new_entry_info.h"
#include "archive/zip_write_entry.h"
#include "platform/core/file.h"
#include "platform/core/narrow_string.h"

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
  // platform's CFileException when the file cannot be opened or positioned, CMemoryException
  // when the output buffer cannot be had.
  CZipWriter(const char* path, bool append);
  // Writes the archive into archive, an open file with write access, which the writer takes
  // over (CFile::TakeOver; archive is closed afterwards): behind its last byte, as append TRUE
  // does, so an empty file becomes an archive of its own. Nothing is opened by name. Throws the
  // platform's CFileException when the file cannot be positioned, CMemoryException when the
  // output buffer cannot be had.
  explicit CZipWriter(CFile& archive);
  // Releases everything without finishing the archive: an unclosed writer leaves no central
  // directory.
  ~CZipWriter() override;

  // Starts an entry named name (empty: "-") with the time and attributes of info, compressed
  // at level by method, which must be 8; an open entry is finished first. The extra fields and
  // comment are copied; nothing passed need outlive the call. Both headers carry the flag bits
  // of level (8, 9: 2; 2: 4; 1: 6; others 0), plus 0x800 when name has bytes of 0x80 and above
  // and is well-formed UTF-8. An entry made by a Unix host (a Unix mode in the high half of
  // info's externalAttr) whose DOS word comes from modTime carries modTime in UTC as well: an
  // extended timestamp extra field (ExtendedTimestampField) in front of the caller's extra
  // field in both headers; the other entries carry exactly the extra fields given.
  // An entry with info's largeEntry, or one whose local header starts at 0xFFFFFFFF or later,
  // may need Zip64 fields: version needed 45 in its headers, and in its extra fields the
  // Zip64 field's room (20 bytes locally with largeEntry, up to 28 centrally).
  // Raises ZIPERR_BAD_PARAMETER, before anything changes (an open entry stays open), for a
  // method other than 8, level 0, a null info, a null extra field with a nonzero size, a name,
  // extra field or comment of 65536 bytes or more, or extra fields that leave no room for the
  // extended timestamp (9 bytes) and, with largeEntry, the Zip64 field; and, once an open entry is
  // finished but before any byte of the new one is written, when the local header starts at
  // 0xFFFFFFFF or later and the central extra field leaves no room for the offset's Zip64 field. On
  // a closed writer the position query throws CFileException. zlib's refusal of level (below -1,
  // above 9) raises streamError behind the written header. Throws CFileException when the local
  // header cannot be written, CMemoryException when memory for the central header or zlib's
  // state runs out.
  void OpenEntry(CString name, const ZipNewEntryInfo* info, int level, CString comment,
                 const void* localExtra, unsigned localExtraSize, const void* globalExtra,
                 unsigned globalExtraSize, int method);
  // Compresses size bytes into the open entry; returns 0 (failures are thrown).
  // Raises ZIPERR_BAD_PARAMETER with no entry open, and, for an entry without largeEntry,
  // before anything changes when its uncompressed count would reach 0xFFFFFFFF, and as soon as
  // its compressed count would: those bytes are held back, and the entry can no longer be
  // finished. It raises ZIPERR_BAD_PARAMETER as well for an entry that has taken
  // WriteDeflatedEntryData, zlib's failures through CheckError; throws CFileException when a
  // write fails.
  int WriteEntryData(const void* data, unsigned size);
  // Writes size bytes of deflate data that the caller made from dataSize bytes of the entry's
  // data whose CRC-32 is dataCrc, in place of WriteEntryData: the pieces of one raw deflate
  // stream in their order, the last ending with a final block, since CloseEntry adds nothing.
  // The bytes go to the file as they stand; the entry's CRC-32 and sizes take them in. Returns
  // 0. Raises ZIPERR_BAD_PARAMETER, before anything changes, with no entry open, for an entry
  // that has taken WriteEntryData data, and, for an entry without largeEntry, when its
  // uncompressed or compressed count would reach 0xFFFFFFFF; throws CFileException when the
  // write fails.
  int WriteDeflatedEntryData(const void* deflated, unsigned size, uint32_t dataCrc,
                             uint32_t dataSize);
  // Finishes the open entry: patches its CRC-32 and sizes into both headers. The central
  // header gets a Zip64 field, in front of the caller's extra field, with exactly the values
  // that do not fit their fields. Does nothing when no entry is open. Raises
  // ZIPERR_BAD_PARAMETER when the compressed count of an entry without largeEntry would reach
  // 0xFFFFFFFF, zlib's failures through CheckError; throws CFileException when writing or
  // patching fails, CMemoryException when the central directory cannot grow.
  void CloseEntry();
  // Finishes an open entry, writes the central directory and the end record with comment,
  // and closes the file. When the central directory's offset, its size or the entry count
  // does not fit the end record, a Zip64 end record and its locator go in front of it, and the
  // end record holds markers in those fields. Does nothing when the file is already closed.
  // Raises ZIPERR_BAD_PARAMETER for a comment of 65536 bytes or more (nothing changes), and
  // what CloseEntry raises and throws; throws CFileException when writing or closing fails.
  void Close(CString comment);

  // Fills info's modTime with the source's last-modification time and its externalAttr with
  // the source's Unix mode in the high 16 bits (none where the platform has none) and its
  // attribute word in the low 16, all from one status query of the open file (CFile::GetStatus):
  // they are those of the very file whose bytes the entry holds, whatever its name leads to by
  // now. A failed query gives the time 0, which the DOS conversion clamps to 1980, and no
  // attributes. Changes nothing else of info, uses no writer state, raises nothing. An entry
  // whose high 16 bits are not 0 is made by host 3 (Unix).
  void FillNewEntryInfo(ZipNewEntryInfo* info, CFile* source) const;
  // Fills info as above from status, what the open source's status query said.
  static void FillNewEntryInfo(ZipNewEntryInfo* info, const CFileStatus& status);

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
  // Extra field bytes to copy into a header.
  struct ExtraBytes {
    const unsigned char* bytes;
    uint32_t size;
  };
  void BuildCentralHeader(const CString& name, const ZipNewEntryInfo* info, const CString& comment,
                          ExtraBytes timestamp, ExtraBytes globalExtra);
  void WriteLocalHeader(const CString& name, ExtraBytes timestamp, ExtraBytes localExtra);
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
};
