// Exclusive creation under random names.
#include "platform/core/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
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
  // The prepared exception is owned here until it is thrown, also when memory runs out.
  std::unique_ptr<CFileException, void (*)(CFileException*)> error(
      new CFileException, [](CFileException* unused) { unused->Delete(); });
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    CString path = folder + FreshName();
    bool created;
    try {
      created = file.Open(path, mode, error.get());
    } catch (...) {
      // Open ran out of memory, possibly after it had created the file under this fresh
      // name, which nobody else can have taken meanwhile; unlink fails harmlessly if not.
      ::unlink(path);
      throw;
    }
    if (created) return path;
    if (error->m_lOsError != EEXIST) break;
  }
  throw error.release();
}
