// KeepFreedMemory over glibc's allocator; other C libraries keep their own default.
#include "platform/core/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // glibc returns the top of its heap to the system once more than 128 KiB lie free there, and
  // maps blocks of 128 KiB or more one by one; setting either fixes both thresholds, which it
  // would otherwise move as the program frees mapped blocks. A file's buffers and zlib's state
  // are blocks of at most 512 KiB, some 1.5 MiB in all: below both limits, so each file reuses
  // the pages the one before it touched.
  constexpr int kMappedBlockSize = 1 << 20;
  constexpr int kKeptFreeSize = 8 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedBlockSize);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeSize);
#endif
}
