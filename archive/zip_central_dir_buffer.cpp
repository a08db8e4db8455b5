// ZipCentralDirBuffer: the central directory as a chain of fixed blocks, appended to in place.
#include "archive/zip_central_dir_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/memory.h"

namespace {

// A new empty block. Each block costs two allocations; when the second fails the first is
// released again, so a failed block never reaches the chain.
ZipCentralDirBlock* NewBlock() {
  ZipCentralDirBlock* block =
      static_cast<ZipCentralDirBlock*>(AllocateMemory(sizeof(ZipCentralDirBlock)));
  try {
    block->data = static_cast<unsigned char*>(AllocateMemory(ZipCentralDirBuffer::kBlockSize));
  } catch (...) {
    FreeMemory(block);
    throw;
  }
  block->next = nullptr;
  block->freeBytes = ZipCentralDirBuffer::kBlockSize;
  block->usedBytes = 0;
  return block;
}

}  // namespace

ZipCentralDirBuffer::ZipCentralDirBuffer() : first(nullptr), last(nullptr) {}

ZipCentralDirBuffer::~ZipCentralDirBuffer() {
  for (ZipCentralDirBlock* block = first; block != nullptr;) {
    ZipCentralDirBlock* const next = block->next;
    FreeMemory(block->data);
    FreeMemory(block);
    block = next;
  }
}

void ZipCentralDirBuffer::Append(const void* data, uint32_t size) {
  if (last == nullptr) {
    first = NewBlock();
    last = first;
  }
  const unsigned char* source = static_cast<const unsigned char*>(data);
  // Every block before last stays full, so the stored bytes read back in order block by block.
  while (size > 0) {
    if (last->freeBytes == 0) {
      ZipCentralDirBlock* const block = NewBlock();
      last->next = block;
      last = block;
    }
    const uint32_t count = std::min(last->freeBytes, size);
    std::memcpy(last->data + last->usedBytes, source, count);
    last->usedBytes += count;
    last->freeBytes -= count;
    source += count;
    size -= count;
  }
}

uint64_t ZipCentralDirBuffer::WriteTo(CFile& file) const {
  uint64_t total = 0;
  for (const ZipCentralDirBlock* block = first; block != nullptr; block = block->next) {
    if (block->usedBytes == 0) continue;
    file.Write(block->data, block->usedBytes);
    total += block->usedBytes;
  }
  return total;
}
