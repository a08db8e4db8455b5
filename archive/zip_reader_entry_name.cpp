// CZipReader::GetEntryName: the current entry's name as text.
#include "archive/entry_name.h"
#include "archive/zip_reader.h"
#include "platform/core/memory.h"

CString CZipReader::GetEntryName() const {
  const ZipEntryInfo& info = m_storage.currentInfo;
  // The block starts with the name, and the extra field follows with no terminator between them:
  // after a 5-byte name it begins at offset 5, so both are passed with their lengths.
  const char* name = reinterpret_cast<const char*>(m_storage.currentVariable.get());
  return WithMemoryException([&] {
    return CString(EntryNameText(name, info.fileNameLength, info.flag, info.versionMadeBy,
                                 m_storage.currentVariable.get() + info.fileNameLength,
                                 info.extraFieldLength));
  });
}
