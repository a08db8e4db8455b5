// CZipWriter::FillNewEntryInfo: a new entry's time and attributes from its source file.
#include "archive/zip_writer.h"
#include "platform/core/file_attributes.h"

void CZipWriter::FillNewEntryInfo(ZipNewEntryInfo* info, CFile* source) const {
  // A failed status query leaves the record zeroed: the time 0 (1970) then reaches the DOS
  // date/time conversion, which clamps it to the word's first moment like any time before 1980.
  CFileStatus status;
  source->GetStatus(status);
  info->modTime = status.m_mtime;
  // The attribute query goes by name; when the name no longer answers, the open file's own
  // word from the status stands in, since the invalid word 0xFFFFFFFF would claim every
  // attribute (a folder, read-only, hidden) for the entry.
  const uint32_t attributes = GetFileAttributes(source->GetFilePath());
  const uint32_t word = attributes != kInvalidFileAttributes ? attributes : status.m_attribute;
  // The high 16 bits carry the open file's whole Unix mode, type bits included, as Unix peers
  // store and read it; they stay 0 where the platform has none.
  info->externalAttr = (status.m_mode << 16) | (word & 0xFFFF);
}
