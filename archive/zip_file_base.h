// CZipFileBase: what the writer and the reader share. It records every block zlib obtains
// for the object's stream, so that the destructor can free what an interrupted operation left;
// it knows the storage file, for IsClosed and for the path in exceptions; and RaiseError is the
// one place where a code becomes a thrown CZipException.
#pragma once

#include <cstdint>

#include "platform/core/file.h"
#include "platform/core/ptr_list.h"

class CZipFileBase {
 public:
  // Tracks allocations, has no storage yet and stands for the writing side. Raises nothing.
  CZipFileBase();
  // Frees every block still listed in m_allocations with the ordinary deallocator, head to
  // tail. zlib's end functions are not called.
  virtual ~CZipFileBase();
  CZipFileBase(const CZipFileBase&) = delete;
  CZipFileBase& operator=(const CZipFileBase&) = delete;

  // TRUE while m_pStorage is null or its file is not open.
  bool IsClosed() const;

  // Throws a CZipException for code with the storage's full path (empty when closed) and
  // m_bWriting.
  [[noreturn]] void RaiseError(int code) const;

  // Returns code when it is Z_OK or Z_NEED_DICT; raises every other code. Z_MEM_ERROR after
  // ZipAlloc found memory exhausted throws CMemoryException instead, as every allocation
  // failure does.
  int CheckError(int code);

  // zlib's allocation hooks. opaque is null or the address of a CZipFileBase's m_allocations.
  // ZipAlloc returns null when items x size overflows or memory is exhausted (never throws:
  // zlib's C frames must not be unwound); ZipFree releases the block whether it is listed or not.
  static void* ZipAlloc(void* opaque, unsigned items, unsigned size);
  static void ZipFree(void* opaque, void* address);

  // The opaque value to give a zlib stream: &m_allocations when tracking, else null.
  void* ZlibOpaque();

 protected:
  // Opens storage at path with flags as the writer and the reader do: a failed open throws the
  // platform's CFileException with the cause, errno and path it reported.
  void OpenStorage(CFile& storage, const char* path, unsigned flags);

 public:
  bool m_bTrackAllocations;
  CPtrList m_allocations;
  CFile* m_pStorage;
  bool m_bWriting;
};
