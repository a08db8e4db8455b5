// CZipReader::GetEntryName: the current entry's name as text.
#include "archive/entry_name.h"
#include "archive/memory_block.h"
#include "archive/zip_reader.h"
#include "platform/core/memory.h"

CString CZipReader::GetEntryName() {
  ZipEntryInfo info{};
  GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  const MemoryBlock name = AllocateBlock(info.fileNameLength);
  const MemoryBlock extra = AllocateBlock(info.extraFieldLength);
  GetEntryInfo(&info, reinterpret_cast<char*>(name.get()), info.fileNameLength, extra.get(),
               info.extraFieldLength, nullptr, 0);
  return WithMemoryException([&] {
    return CString(EntryNameText(reinterpret_cast<const char*>(name.get()), info.fileNameLength,
                                 info.flag, info.versionMadeBy, extra.get(),
                                 info.extraFieldLength));
  });
}
