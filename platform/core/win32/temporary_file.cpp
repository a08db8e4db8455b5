// Exclusive creation under random names; random_device draws on the system's generator
// (rand_s) here.
#include "platform/core/temporary_file.h"

#include <memory>
#include <random>
#include <string>

#include "platform/core/win32/wide_text.h"
#include "platform/core/win32/windows_api.h"

namespace {

// 36^12 names: a collision is all but impossible; the limit only ends the attempts in a folder
// where every create fails with "exists" for another reason.
constexpr int kAttempts = 100;
constexpr size_t kRandomLetters = 12;

CString FreshName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device source;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".tolvane-";
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(source)];
  return name + ".tmp";
}

}  // namespace

// A new file here takes the permissions its folder hands down; neither the file it replaces nor
// the widest permissions asked for change anything about them.
CString CreateTemporaryFile(const CString& folder, CFile& file, const char*, uint32_t) {
  const unsigned mode =
      CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite | CFile::shareExclusive;
  std::unique_ptr<CFileException, void (*)(CFileException*)> error(
      new CFileException, [](CFileException* unused) { unused->Delete(); });
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    CString path = folder + FreshName();
    bool created;
    try {
      created = file.Open(path, mode, error.get());
    } catch (...) {
      // Open ran out of memory, perhaps after creating the file under this fresh name.
      DeleteFileW(SystemPath(path).c_str());
      throw;
    }
    if (created) return path;
    if (error->m_lOsError != ERROR_FILE_EXISTS && error->m_lOsError != ERROR_ALREADY_EXISTS) break;
  }
  throw error.release();
}
