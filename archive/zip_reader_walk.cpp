// CZipReader's walk through the central directory: the entry behind the current one, the
// directory's own consistency, and the check that no two entries share their bytes.
#include <cstdint>
#include <iterator>
#include <utility>

#include "archive/memory_block.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/memory.h"

namespace {

// The bytes of the central header whose fixed part is at the start of info's header.
uint64_t CentralHeaderLength(const ZipEntryInfo& info) {
  return zip_format::kCentralHeaderSize + uint64_t{info.fileNameLength} + info.extraFieldLength +
         info.commentLength;
}

// a + b, or the largest value where that does not fit: a damaged Zip64 field may give an
// offset or a size near 2^64, whose extent then reaches to the end of every file rather than
// wrapping round to a small number.
uint64_t SaturatingSum(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

}  // namespace

bool CZipReader::GoToNextEntry() {
  if (m_storage.readEntry != nullptr) ReleaseReadEntry();
  const uint64_t directoryEnd = m_storage.centralDirOffset + m_storage.centralDirSize;
  const uint64_t next = m_storage.currentEntryPos + CentralHeaderLength(m_storage.currentInfo);
  if (m_storage.currentEntryIndex + 1 >= m_storage.entryCount) {
    // The count is used up: the directory must be too.
    if (next != directoryEnd) RaiseError(ZIPERR_BAD_ARCHIVE);
    return false;
  }
  if (next + zip_format::kCentralHeaderSize > directoryEnd) RaiseError(ZIPERR_BAD_ARCHIVE);
  ZipEntryInfo info{};
  uint64_t localHeaderOffset = 0;
  MemoryBlock variable;
  const uint64_t previousPos = m_storage.currentEntryPos;
  m_storage.currentEntryPos = next;
  try {
    ReadCentralHeader(&info, &localHeaderOffset, &variable);
  } catch (...) {
    m_storage.currentEntryPos = previousPos;
    throw;
  }
  if (next + CentralHeaderLength(info) > directoryEnd) {
    m_storage.currentEntryPos = previousPos;
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  m_storage.currentInfo = info;
  m_storage.currentLocalHeaderOffset = localHeaderOffset;
  m_storage.currentVariable = std::move(variable);
  ++m_storage.currentEntryIndex;
  NoteCurrentEntryExtent();
  return true;
}

void CZipReader::NoteCurrentEntryExtent() {
  // The least the entry's local header and data take: the local header holds the same name as
  // the central one (CheckLocalHeader refuses another), and perhaps an extra field.
  const ZipEntryInfo& info = m_storage.currentInfo;
  const uint64_t start = m_storage.currentLocalHeaderOffset;
  const uint64_t end = SaturatingSum(
      SaturatingSum(start, zip_format::kLocalHeaderSize + uint64_t{info.fileNameLength}),
      info.compressedSize);
  std::map<uint64_t, uint64_t>& extents = m_storage.entryExtents;
  // The extents noted so far do not overlap one another, so only the neighbours of start in
  // the order of offsets can overlap the new one.
  const auto following = extents.lower_bound(start);
  if (following != extents.end() && following->first < end) RaiseError(ZIPERR_BAD_ARCHIVE);
  if (following != extents.begin() && std::prev(following)->second > start) {
    RaiseError(ZIPERR_BAD_ARCHIVE);
  }
  WithMemoryException([&] { extents.emplace(start, end); });
}

void CZipReader::NoteOpenEntryExtent(uint64_t dataStart) {
  const uint64_t end = SaturatingSum(dataStart, m_storage.currentInfo.compressedSize);
  std::map<uint64_t, uint64_t>& extents = m_storage.entryExtents;
  // The current entry was noted when it became current; its local extra field may take it
  // further, into the next entry's bytes.
  const auto own = extents.find(m_storage.currentLocalHeaderOffset);
  if (own == extents.end()) return;
  const auto following = std::next(own);
  if (following != extents.end() && following->first < end) RaiseError(ZIPERR_BAD_ARCHIVE);
  own->second = end;
}
