// The current entry's name, read from its central header.
#include "app/commands/entry_name.h"

#include <memory>
#include <new>

#include "platform/core/exception.h"

CString CurrentEntryName(CZipReader& reader, const ZipEntryInfo& info) {
  std::unique_ptr<char[]> name(new (std::nothrow) char[info.fileNameLength + 1]);
  if (!name) ThrowMemoryException();
  reader.GetEntryInfo(nullptr, name.get(), info.fileNameLength + 1, nullptr, 0, nullptr, 0);
  return CString(name.get());
}
