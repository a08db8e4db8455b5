// ZipWriteEntry: the entry being written, and the one output buffer all entries share.
#include "archive/zip_write_entry.h"

#include "platform/core/memory.h"

ZipWriteEntry::ZipWriteEntry()
    : stream(),
      pendingBytes(0),
      localHeaderOffset(0),
      centralHeader(nullptr),
      centralHeaderSize(0),
      nameLength(0),
      largeEntry(false),
      flag(0),
      method(0),
      outBuffer(static_cast<unsigned char*>(AllocateMemory(kOutBufferSize))),
      dosDate(0),
      crc(0),
      deflatedByCaller(false) {}

ZipWriteEntry::~ZipWriteEntry() {
  FreeMemory(centralHeader);
  FreeMemory(outBuffer);
}
