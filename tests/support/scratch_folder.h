// A fresh folder for one test, removed with everything in it when the test ends, and helpers
// to put files in it and read them back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The separator of the paths the system gives back, such as CFile's full paths.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

class ScratchFolder {
 public:
  // Creates a new folder under $TMPDIR (or /tmp).
  ScratchFolder();
  // Removes the folder and all it holds (read-only files included).
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path, without a trailing separator.
  const std::string& path() const { return m_path; }
  // path(), the system's separator and name.
  std::string operator/(const std::string& name) const { return m_path + kSeparator + name; }
  // The names of the entries directly inside the folder, sorted.
  std::vector<std::string> List() const;

 private:
  std::string m_path;
};

// Writes bytes to path, replacing the file. Fails the test (throws std::runtime_error) on error.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole content of path. Throws std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Makes path a file of size bytes that takes no room on disk: zeros with bytes written at the
// offsets of marks. Throws std::runtime_error on error.
void MakeSparseFile(const std::string& path, uint64_t size,
                    const std::vector<std::pair<uint64_t, std::string>>& marks = {});
// The bytes of path from offset to its end. Throws std::runtime_error when it cannot be read.
std::string ReadFileTail(const std::string& path, uint64_t offset);
// TRUE when something exists at path (symbolic links not followed).
bool PathExists(const std::string& path);
// Deterministic bytes that compress like text (with seed-dependent variation).
std::string TextLikeBytes(size_t size, unsigned seed = 1);
// Deterministic bytes that do not compress.
std::string RandomBytes(size_t size, unsigned seed = 1);
