// CZipReader::ApplyEntryInfo: an extracted file gets its entry's stored time and attributes.
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/calendar_time.h"

void CZipReader::ApplyEntryInfo(CFile* target, const ZipEntryInfo* info) const {
  // Times and attributes go to the open file, before it is closed: its name may have been
  // swapped for something else meanwhile, and nothing is ever set by name.
  // This platform keeps no settable creation time: last access is the moment the data was
  // written. A stored time that is the invalid value leaves last write at the present too.
  const time_t now = CurrentTime();
  CFileStatus status;
  status.m_ctime = now;
  status.m_atime = now;
  status.m_mtime = info->modTime;
  target->SetTimes(status);
  // A Unix mode in the high 16 bits counts only from a Unix host; other hosts put other things
  // there. A word the file system cannot take leaves the file as it is, so the result is not
  // examined. setuid, setgid and sticky bits are never applied.
  const bool unixHost = (info->versionMadeBy >> 8) == zip_format::kHostUnix;
  target->SetAttributes(unixHost ? info->externalAttr : info->externalAttr & 0xFFFF);
  target->Close();
}
