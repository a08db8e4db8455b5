// CZipFileBase: allocation tracking for zlib, the storage link and the raising of errors.
#include "archive/zip_file_base.h"

#include <zlib.h>

#include <cstdlib>

#include "archive/zip_exception.h"
#include "platform/core/open_file.h"

namespace {

// Whether a ZipAlloc on this thread found memory exhausted since CheckError last looked. zlib
// reports that only as Z_MEM_ERROR, and may first make further allocations that succeed
// (deflateInit2_ asks for four blocks before it checks any), so only CheckError clears it.
thread_local bool allocationFailed = false;

}  // namespace

CZipFileBase::CZipFileBase()
    : m_bTrackAllocations(true), m_allocations(10), m_pStorage(nullptr), m_bWriting(true) {}

CZipFileBase::~CZipFileBase() {
  for (POSITION position = m_allocations.GetHeadPosition(); position != nullptr;) {
    std::free(m_allocations.GetNext(position));
  }
}

bool CZipFileBase::IsClosed() const {
  return m_pStorage == nullptr || m_pStorage->m_hFile == CFile::hFileNull;
}

void CZipFileBase::RaiseError(int code) const {
  const char* path = IsClosed() ? "" : static_cast<const char*>(m_pStorage->GetFilePath());
  ThrowZipException(code, path, m_bWriting);
}

int CZipFileBase::CheckError(int code) {
  const bool exhausted = allocationFailed;
  allocationFailed = false;
  if (code == Z_OK || code == Z_NEED_DICT) return code;
  if (code == Z_MEM_ERROR && exhausted) ThrowMemoryException();
  RaiseError(code);
}

void* CZipFileBase::ZipAlloc(void* opaque, unsigned items, unsigned size) {
  const uint64_t bytes = static_cast<uint64_t>(items) * size;
  // A size that fits 32 bits fits size_t on every width.
  void* block =
      bytes <= 0xFFFFFFFFu ? std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes)) : nullptr;
  if (block != nullptr && opaque != nullptr) {
    try {
      static_cast<CPtrList*>(opaque)->AddTail(block);
    } catch (CMemoryException* error) {
      error->Delete();
      std::free(block);
      block = nullptr;
    }
  }
  if (block == nullptr) allocationFailed = true;
  return block;
}

void CZipFileBase::ZipFree(void* opaque, void* address) {
  if (opaque != nullptr) {
    CPtrList* allocations = static_cast<CPtrList*>(opaque);
    const POSITION position = allocations->Find(address);
    if (position != nullptr) allocations->RemoveAt(position);
  }
  std::free(address);
}

void* CZipFileBase::ZlibOpaque() { return m_bTrackAllocations ? &m_allocations : nullptr; }

void CZipFileBase::OpenStorage(CFile& storage, const char* path, unsigned flags) {
  OpenFileOrThrow(storage, path, flags);
}
