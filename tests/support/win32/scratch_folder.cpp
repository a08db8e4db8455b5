// ScratchFolder and file helpers for tests on Windows, through the W functions so that
// non-ASCII names reach the file system as they are.
#include "tests/support/scratch_folder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace fs = std::filesystem;

// Tries up to 100 random names. CreateDirectoryW fails on a name that exists, so a folder left by
// another run is not taken over.
ScratchFolder::ScratchFolder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  // On success the length excludes the terminator; a larger value would be the room needed, with
  // base unfilled. The path ends in a backslash, so the name is appended directly.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = std::wstring(base, length) + L"tolvane-test-" +
                              std::to_wstring(random()) + std::to_wstring(GetCurrentProcessId());
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      m_path = Utf8FromWide(path.c_str());
      return;
    }
    // Only a name clash is worth another try; other errors would repeat.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  // Under the prefix, so that folders deeper than 260 characters go too.
  const fs::path root(L"\\\\?\\" + WideFromUtf8(m_path.c_str()));
  // File system errors are discarded, because an exception leaving a destructor ends the program.
  std::error_code ignored;
  // Read-only files would stay behind.
  for (fs::recursive_directory_iterator entry(root, ignored), end; entry != end;
       entry.increment(ignored)) {
    SetFileAttributesW(entry->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(root, ignored);
}

std::vector<std::string> ScratchFolder::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(WideFromUtf8(m_path.c_str())))) {
    names.push_back(Utf8FromWide(entry.path().filename().c_str()));
  }
  // Directory iteration has no fixed order. The sort compares bytes, so "B" comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = _wfopen(WideFromUtf8(path.c_str()).c_str(), L"wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first in
  // the condition so that the file is closed even after a short write.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) { return ReadFileTail(path, 0); }

bool PathExists(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeSparseFile(const std::string& path, uint64_t size,
                    const std::vector<std::pair<uint64_t, std::string>>& marks) {
  // Drops any old content and gives resize_file an existing file to lengthen.
  WriteFileBytes(path, "");
  // Wine lengthens the file with ftruncate: the zeros take no room.
  std::filesystem::resize_file(fs::path(WideFromUtf8(path.c_str())), size);
  // Mode "r+b" keeps the length just set; "wb" would cut the file back to nothing.
  std::FILE* file = _wfopen(WideFromUtf8(path.c_str()).c_str(), L"r+b");
  if (file == nullptr) throw std::runtime_error("cannot make the sparse file " + path);
  bool written = true;
  for (const auto& [offset, bytes] : marks) {
    // After the first failure the remaining marks are skipped. A mark that runs past size
    // lengthens the file.
    written = written && _fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) == 0 &&
              std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  if (std::fclose(file) != 0 || !written) {
    throw std::runtime_error("cannot make the sparse file " + path);
  }
}

std::string ReadFileTail(const std::string& path, uint64_t offset) {
  std::FILE* file = _wfopen(WideFromUtf8(path.c_str()).c_str(), L"rb");
  // The 64-bit seek reaches offsets beyond 2 GB, where long is too small on Windows. Seeking past
  // the end succeeds, so such an offset yields an empty string, not an error.
  if (file == nullptr || _fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) != 0) {
    if (file != nullptr) std::fclose(file);
    throw std::runtime_error("cannot read " + path);
  }
  std::string content;
  char buffer[16384];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  std::fclose(file);
  return content;
}
