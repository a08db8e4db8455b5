// CZipWriter::FillNewEntryInfo: a new entry's time and attributes from its source file.
#include "archive/zip_writer.h"

void CZipWriter::FillNewEntryInfo(ZipNewEntryInfo* info, CFile* source) const {
  // A failed status query leaves the status zeroed: the time 0 (1970) then reaches the DOS
  // date/time conversion, which clamps it to the word's first moment like any time before 1980.
  CFileStatus status;
  source->GetStatus(status);
  FillNewEntryInfo(info, status);
}

void CZipWriter::FillNewEntryInfo(ZipNewEntryInfo* info, const CFileStatus& status) {
  info->modTime = status.m_mtime;
  // The high 16 bits carry the open file's whole Unix mode, type bits included, as Unix peers
  // store and read it; they stay 0 where the platform has none.
  info->externalAttr = (status.m_mode << 16) | (status.m_attribute & 0xFFFF);
}
