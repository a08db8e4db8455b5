// Exclusive creation under random names.
#include "platform/core/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>

namespace {

// With 36^12 possible names a collision is all but impossible; the limit only stops a loop on
// a folder whose every attempt fails with EEXIST for another reason.
constexpr int kAttempts = 100;
constexpr int kRandomLetters = 12;

CString FreshName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded once from the system's entropy, the process and the clock, so that two processes
  // started at once draw different names even where random_device is deterministic.
  static std::mt19937_64 generator(std::random_device{}() ^
                                   (static_cast<uint64_t>(getpid()) << 32) ^
                                   static_cast<uint64_t>(std::time(nullptr)));
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".tolvane-";
  for (int i = 0; i < kRandomLetters; ++i) name += kLetters[pick(generator)];
  return name + ".tmp";
}

}  // namespace

CString CreateTemporaryFile(const CString& folder, CFile& file) {
  const unsigned mode =
      CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::shareExclusive;
  CFileException* error = new CFileException;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const CString path = folder + FreshName();
    if (file.Open(path, mode, error)) {
      error->Delete();
      return path;
    }
    if (error->m_lOsError != EEXIST) break;
  }
  throw error;
}
