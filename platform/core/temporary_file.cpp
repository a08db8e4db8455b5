// Exclusive creation under random names; fresh_file.h gives each platform's creation.
#include "platform/core/temporary_file.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/core/fresh_file.h"

namespace {

// With 36^12 possible names a collision is all but impossible; the limit only stops a loop on
// a folder whose every attempt fails with "exists" for another reason.
constexpr int kAttempts = 100;
constexpr int kRandomLetters = 12;

// SplitMix64: one 64-bit draw gives the twelve letters (36^12 < 2^64). The names need no secrecy,
// since every creation is exclusive; a generator with a larger state would only cost its seeding
// in each process, which names one or two files.
uint64_t NextDraw(uint64_t& state) {
  uint64_t mixed = state += 0x9e3779b97f4a7c15;
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111eb;
  return mixed ^ (mixed >> 31);
}

CString FreshName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr uint64_t kLetterCount = sizeof kLetters - 1;
  // Seeded once from the system's entropy, the process and the clock, so that two processes
  // started at once draw different names even where the system gives no entropy.
  static uint64_t state = FreshNameSeed() ^ static_cast<uint64_t>(std::time(nullptr));
  uint64_t draw = NextDraw(state);
  std::string name = ".tolvane-";
  for (int i = 0; i < kRandomLetters; ++i) {
    name += kLetters[draw % kLetterCount];
    draw /= kLetterCount;
  }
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
