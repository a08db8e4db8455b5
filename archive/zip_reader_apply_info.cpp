// CZipReader::ApplyEntryInfo: an extracted file gets its entry's stored time and attributes.
#include "archive/zip_reader.h"
#include "platform/core/calendar_time.h"
#include "platform/core/file_attributes.h"

void CZipReader::ApplyEntryInfo(CFile* target, const ZipEntryInfo* info) const {
  const CString path = target->GetFilePath();
  target->Close();
  // This platform keeps no settable creation time: last access is the moment the data was
  // written. A stored time that is the invalid value leaves last write at the present too.
  const time_t now = CurrentTime();
  CFileStatus status;
  status.m_ctime = now;
  status.m_atime = now;
  status.m_mtime = info->modTime;
  status.m_attribute = kFileAttributeNormal;
  CFile::SetStatus(path, status);
  // The stored word is applied whole; a word the file system cannot take leaves the file as
  // normal, so the result is not examined. setuid, setgid and sticky bits are never applied.
  SetFileAttributes(path, info->externalAttr);
}
