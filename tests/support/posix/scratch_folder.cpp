// ScratchFolder and file helpers for tests.
#include "tests/support/scratch_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Makes a fresh folder under TMPDIR, or /tmp when that is unset or empty, and removes it with its
// content when the object dies. The free functions write and read files as raw bytes and throw
// when a stream fails.
ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tolvane-test-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored)) {
    // A folder gets its owner rights back before the iterator steps into it, so one that a test
    // locked can still be emptied. Symbolic links are skipped because chmod would change their
    // target.
    if (!entry.is_symlink()) chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
  }
  fs::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename());
  // directory_iterator promises no order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeSparseFile(const std::string& path, uint64_t size,
                    const std::vector<std::pair<uint64_t, std::string>>& marks) {
  WriteFileBytes(path, "");
  std::filesystem::resize_file(path, size);
  // Opening with in as well as out keeps the resized file; out alone would cut it to zero bytes.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [offset, bytes] : marks) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!file) throw std::runtime_error("cannot make the sparse file " + path);
}

std::string ReadFileTail(const std::string& path, uint64_t offset) {
  std::ifstream in(path, std::ios::binary);
  // Seeking beyond the end succeeds, so such an offset yields an empty string, not an exception.
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool PathExists(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}
