// Exclusive creation under random names; fresh_file.h gives each platform's creation.
#include "platform/core/temporary_file.h"

#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "platform/core/fresh_file.h"

namespace {

// With 36^12 possible names a collision is all but impossible; the limit only stops a loop on
// a folder whose every attempt fails with "exists" for another reason.
constexpr int kAttempts = 100;
constexpr int kRandomLetters = 12;

CString FreshName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded once from the system's entropy, the process and the clock, so that two processes
  // started at once draw different names even where the system gives no entropy.
  static std::mt19937_64 generator(FreshNameSeed() ^ static_cast<uint64_t>(std::time(nullptr)));
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".tolvane-";
  for (int i = 0; i < kRandomLetters; ++i) name += kLetters[pick(generator)];
  return name + ".tmp";
}

}  // namespace

CString CreateTemporaryFile(const CFolder& folder, CFile& file, const char* replaces,
                            uint32_t widest, TemporaryName naming) {
  // The prepared exception is owned here until it is thrown, also when memory runs out.
  std::unique_ptr<CFileException, void (*)(CFileException*)> error(
      new CFileException, [](CFileException* unused) { unused->Delete(); });
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const CString name = FreshName();
    // Not const: it is moved out on success, since a copy could fail once the file exists.
    CString path = folder.GetPath() + name;
    switch (CreateFreshFile(folder, name, file, replaces, widest, naming, error.get())) {
      case FreshFileOutcome::created:
        return path;
      case FreshFileOutcome::nameTaken:
        continue;
      case FreshFileOutcome::failed:
        throw error.release();
    }
  }
  throw error.release();
}
