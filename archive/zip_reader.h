// CZipReader: opens a ZIP archive by finding its end record, walks its central directory
// entry by entry, reports each entry's information and name, and extracts an entry's data with
// a CRC-32 check.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

#include "archive/memory_block.h"
#include "archive/zip_file_base.h"
#include "platform/core/file.h"

// The current entry's central directory file header, each field zero-extended; a size whose
// field holds the Zip64 marker is the value of the entry's Zip64 field.
struct ZipEntryInfo {
  uint32_t versionMadeBy;
  uint32_t versionNeeded;
  uint32_t flag;
  uint32_t method;  // 0 stored, 8 deflated; others are refused only by OpenEntry
  uint32_t dosDate;
  uint32_t crc;
  uint64_t compressedSize;
  uint64_t uncompressedSize;
  uint32_t fileNameLength;
  uint32_t extraFieldLength;
  uint32_t commentLength;
  uint32_t diskNumberStart;
  uint32_t internalAttr;
  uint32_t externalAttr;
  // The true time of an extended timestamp or NTFS extra field (central, else local) when one
  // is well-formed, else dosDate as local time.
  time_t modTime;
};

// The reader's own records, defined in zip_reader_internal.h.
struct ZipReadEntry;
struct ZipCentralDirPlace;
struct ZipEndRecordFields;

struct ZipReaderStorage {
  CFile file;
  uint64_t entryCount = 0;
  uint64_t bytesBeforeArchive = 0;
  uint64_t currentEntryPos = 0;
  uint64_t currentEntryIndex = 0;  // the current entry's place in the directory, from 0
  uint64_t centralDirOffset = 0;
  uint64_t centralDirSize = 0;
  // Where the entries met since GoToFirstEntry lie: each local header's offset and the end of
  // its data, as far as it is known (the central sizes, or the local header once opened).
  std::map<uint64_t, uint64_t> entryExtents;
  ZipEntryInfo currentInfo{};
  uint64_t currentLocalHeaderOffset = 0;
  // The current entry's name, extra field and comment, as its central header holds them one
  // behind the other.
  MemoryBlock currentVariable;
  ZipReadEntry* readEntry = nullptr;
};

class CZipReader : public CZipFileBase {
 public:
  // Opens the archive at path, finds and checks its end record (in the last 65535 + 22 bytes,
  // with the Zip64 records in front of it) and makes the first entry current. Throws
  // CFileException when the file cannot be opened, read or positioned; ZIPERR_BAD_ARCHIVE
  // (badZipFile) for a file that is not a valid single-disk archive, Zip64 records that
  // disagree with the end record, and a first entry that starts on another disk;
  // ZIPERR_NO_ENTRIES (noEntries) for a valid archive without entries; CMemoryException when
  // memory runs out. The file is closed again when it throws.
  explicit CZipReader(const char* path);
  // Reads the archive open in archive, a file with read access, which the reader takes over
  // (CFile::TakeOver; archive is closed afterwards), as the path's constructor does the archive
  // it opens: nothing is opened by name. Throws as that constructor does.
  explicit CZipReader(CFile& archive);
  // Releases an open entry without the CRC test and frees what zlib still holds.
  ~CZipReader() override;

  // Makes the first entry of the central directory current (again) and starts a new walk.
  // Throws CFileException when the file cannot be read and ZIPERR_BAD_ARCHIVE when no central
  // header starts there.
  void GoToFirstEntry();
  // Makes the entry behind the current one current, in the order of the central directory, and
  // answers TRUE; answers FALSE after the last one, which stays current. Closes an open entry
  // first, without its CRC test. Raises ZIPERR_BAD_ARCHIVE when the directory's entry count,
  // its size and its records disagree (a header that reaches past the directory, a directory
  // that holds bytes behind the last counted header), for an entry that names another disk,
  // and for an entry whose local header and data overlap those of an entry met earlier in the
  // walk (one stored block read as many entries); CFileException when the file cannot be read;
  // CMemoryException.
  bool GoToNextEntry();
  // Reports the current entry: info (may be null), and into each buffer that is given up to
  // its size of the name, the central extra field and the comment. The name and the comment
  // get a NUL behind them only when their buffer is longer than they are. info's modTime is
  // the true time of an extended timestamp or NTFS extra field (central, else local) when one
  // is well-formed, else the DOS word as local time. The header was read, and refused where it
  // is damaged, when the entry became current: this raises nothing.
  void GetEntryInfo(ZipEntryInfo* info, char* fileName, uint32_t fileNameSize, void* extraField,
                    uint32_t extraFieldSize, char* comment, uint32_t commentSize) const;
  // The current entry's name as text (EntryNameText): the name of a valid Unicode Path field in
  // its central extra field; else its stored bytes, when bit 11 says they are UTF-8, they are
  // ASCII or a Unix host made the entry; else its stored bytes converted from code page 437 to
  // UTF-8. It ends at its first NUL. Throws CMemoryException when memory runs out.
  CString GetEntryName() const;

  // Opens the current entry for reading, after checking its local header against the central
  // one; an open entry is closed first, with its CRC test. Raises ZIPERR_BAD_ARCHIVE when they
  // disagree or the method is not 0 or 8, what CloseEntry raises, zlib's code when the inflate
  // stream cannot start; throws CFileException when the file cannot be read, CMemoryException
  // when memory runs out.
  void OpenEntry();
  // Delivers up to size bytes of the open entry; fewer only at its end, 0 when nothing is
  // left. Raises ZIPERR_BAD_PARAMETER with no entry open; damaged data as zlib's code or
  // ZIPERR_BAD_ARCHIVE; throws CFileException when the file cannot be read, CMemoryException
  // when zlib's memory runs out.
  // A deflated entry is read and inflated ahead, up to 512 KiB at a time (kOutputBufferSize),
  // and the pieces are served from there: the bytes and the pieces are those of inflating straight
  // into the caller's buffer, and damaged data is raised by the read that needs the bytes beyond
  // the damage, with one difference. The archive's file is read ahead as well, so a file that
  // cannot be read (a CFileException) may be reported by an earlier read than the one whose bytes
  // lie there. Once the bytes inflated ahead are handed on, a read that asks for at least
  // kDirectReadSize bytes, or for all that is left, is inflated straight into buffer.
  int32_t ReadEntryData(void* buffer, uint32_t size);
  static constexpr uint32_t kDirectReadSize = 512 * 1024;
  // Ends reading the open entry; raises ZIPERR_CRC_MISMATCH when all of it was delivered and
  // its CRC-32 differs from the stored one, ZIPERR_BAD_ARCHIVE when it ended short.
  void CloseEntry();
  // Closes an open entry (with CloseEntry, whose refusals it raises) and the archive file;
  // nothing when closed already. Throws CFileException when closing the file fails.
  void Close();

  // Gives the open target info's modTime as last-write time (the present when modTime is the
  // invalid value -1) and the present as last-access time, then info's externalAttr through
  // CFile::SetAttributes: whole for an entry made by host 3 (Unix), whose high half holds a
  // Unix mode; its low half alone for any other host. Never setuid, setgid or sticky; a word
  // the file cannot take leaves it as it is. Then closes target. Everything goes through the
  // open file, nothing by name. Uses no reader state. Throws CFileException with the path when
  // setting the times or closing fails.
  void ApplyEntryInfo(CFile* target, const ZipEntryInfo* info) const;

 private:
  void Open(const char* path);
  // Finds and checks the end record of the open archive and makes the first entry current.
  void ReadDirectoryPlace();
  // The file position of the end record: the candidate nearest the end of the file whose
  // comment ends there, else the nearest whose comment ends before it; ZIPERR_BAD_ARCHIVE when
  // the last 65535 + 22 bytes hold neither.
  uint64_t LocateEndRecord();
  // Reads the end record at end; refuses one that names another disk or two entry counts.
  ZipEndRecordFields ReadEndRecord(uint64_t end);
  // The central directory as the end record at end places it, with nothing between the two.
  // Answers FALSE when a field holds a Zip64 marker or the directory would end behind it.
  bool PlainCentralDir(uint64_t end, const ZipEndRecordFields& fields, ZipCentralDirPlace* place);
  // The central directory as a Zip64 end record and locator in front of the end record at end
  // place it. Answers FALSE unless both are there as whole records that describe a directory in
  // front of them; raises ZIPERR_BAD_ARCHIVE when they are, but name another disk or two entry
  // counts, or hold values other than the end record's where it holds no marker.
  bool Zip64CentralDir(uint64_t end, const ZipEndRecordFields& fields, ZipCentralDirPlace* place);
  // TRUE when a central header starts where place puts the directory, or place's directory is
  // empty (no entries, no bytes) and no header starts there. Raises ZIPERR_BAD_ARCHIVE for a
  // header where the directory is said to have no entries or no bytes.
  bool HoldsCentralDir(const ZipCentralDirPlace& place);
  // TRUE when a Zip64 end record starts at the file position start and its size field reaches
  // exactly to the locator at the file position locator.
  bool Zip64EndRecordAt(uint64_t start, uint64_t locator);
  // TRUE when the file holds a central header's signature at the file position position.
  bool CentralHeaderAt(uint64_t position);
  // Notes the least extent of the current entry's local header and data that its central header
  // gives; raises ZIPERR_BAD_ARCHIVE when another entry noted in this walk starts at the same
  // offset or overlaps it.
  void NoteCurrentEntryExtent();
  // Notes that the open entry's data starts at dataStart; raises ZIPERR_BAD_ARCHIVE when it
  // then reaches into an entry noted in this walk.
  void NoteOpenEntryExtent(uint64_t dataStart);
  // Reads the central header at the current entry's place into info and localHeaderOffset, and
  // its name, extra field and comment into variable, with the Zip64 values and the true time
  // applied. Raises ZIPERR_BAD_ARCHIVE when no central header starts there, the entry names
  // another disk or a Zip64 marker has no value; throws CFileException when the file cannot be
  // read, CMemoryException.
  void ReadCentralHeader(ZipEntryInfo* info, uint64_t* localHeaderOffset, MemoryBlock* variable);
  // Replaces the central values that hold the Zip64 marker (the sizes in info, localHeaderOffset)
  // by those of the Zip64 field among the extraLength bytes of central extra field at extra;
  // refuses a marker that the field does not give a value for.
  void ApplyZip64Field(const unsigned char* extra, uint32_t extraLength, ZipEntryInfo* info,
                       uint64_t* localHeaderOffset);
  // The modification time in UTC that the extra field of the local header at localHeaderOffset
  // gives (ExtraFieldModTime, with dosTime); FALSE when it gives none or no local header starts
  // there.
  bool LocalModTime(uint64_t localHeaderOffset, const std::function<time_t()>& dosTime,
                    time_t* modTime);
  uint32_t CheckLocalHeader();
  // Compares the central sizes with the Zip64 field among the extraLength bytes of local extra
  // field at extra, for the local size fields that hold the Zip64 marker.
  void CheckZip64LocalSizes(const unsigned char* extra, uint32_t extraLength, bool compressedMarked,
                            bool uncompressedMarked);
  // The length bytes at the file position, in a block of their own.
  MemoryBlock ReadExtraField(uint32_t length);
  // Allocates the entry's window, and for a deflated entry its output buffer, each no larger
  // than the current entry's sizes need.
  void CreateReadEntry(bool deflated);
  void ReleaseReadEntry();
  // Fills an empty window from the entry's compressed data; answers FALSE when the archive ends
  // inside it.
  bool RefillWindow(ZipReadEntry* entry);
  uint32_t CopyStored(ZipReadEntry* entry);
  // Delivers count bytes of a deflated entry to buffer, inflating ahead as needed.
  void DeliverInflated(ZipReadEntry* entry, unsigned char* buffer, uint32_t count);
  // Inflates the next bytes of the entry into its empty output buffer; raises a failure met
  // before any byte came out, keeps one met behind bytes as the pending failure.
  void InflateAhead(ZipReadEntry* entry);
  // Inflates the next bytes of the entry into room, up to size bytes and no further than the
  // entry's end, and answers how many came out. Raises nothing: a failure becomes the pending
  // one.
  uint32_t InflateInto(ZipReadEntry* entry, unsigned char* room, uint32_t size);
  // Raises failure (as pendingFailure holds it), marking data that ended short.
  [[noreturn]] void RaiseReadFailure(ZipReadEntry* entry, int failure);
  // Positions the file at the archive offset offset, counted in 64 bits so that no sum wraps.
  void SeekArchive(uint64_t offset);
  // Reads count bytes at the position; what the file does not hold reads as zeros.
  void ReadBytes(void* buffer, uint32_t count);
  // The field of width bytes (at most 8) at the position, little-endian; what the file does not
  // hold reads as zeros.
  uint64_t ReadField(uint32_t width);
  uint32_t GetLong();

  ZipReaderStorage m_storage;
};
