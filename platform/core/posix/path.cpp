// Lexical path resolution, splitting and byte-for-byte comparison of POSIX paths.
#include "platform/core/path.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/core/file_exception.h"
#include "platform/core/memory.h"

namespace {

constexpr char kPathSeparator = '/';

bool CurrentDirectory(std::string& folder) {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return false;
  folder = buffer.data();
  return true;
}

bool ResolvePath(const char* path, CString& fullPath) {
  if (path == nullptr || *path == '\0') return false;
  std::string input(path);
  if (input.front() != kPathSeparator) {
    std::string folder;
    if (!CurrentDirectory(folder)) return false;
    input = folder + kPathSeparator + input;
  }
  const bool trailingSeparator = input.back() == kPathSeparator;

  // Components are kept on a stack: ".." pops one, "." and empty ones vanish.
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= input.size()) {
    size_t stop = input.find(kPathSeparator, start);
    if (stop == std::string::npos) stop = input.size();
    std::string component = input.substr(start, stop - start);
    // The system refuses such a name wherever it stands, even where ".." would remove it.
    if (component.size() > NAME_MAX) return false;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(std::move(component));
    }
    start = stop + 1;
  }

  std::string result;
  for (const std::string& component : components) result += kPathSeparator + component;
  if (result.empty() || trailingSeparator) result += kPathSeparator;
  if (result.size() > PATH_MAX - 1) return false;
  fullPath = CString(std::move(result));
  return true;
}

}  // namespace

bool TryFullPath(const char* path, CString& fullPath) {
  return WithMemoryException([&] { return ResolvePath(path, fullPath); });
}

CString FullPath(const char* path) {
  CString fullPath;
  if (!TryFullPath(path, fullPath)) {
    throw new CFileException(CFileException::badPath, ENAMETOOLONG, path);
  }
  return fullPath;
}

void SplitPath(const char* path, CString* drive, CString* folder) {
  const CString text(path);
  if (drive != nullptr) *drive = CString();
  if (folder != nullptr) *folder = text.Left(FindLastSeparator(text) + 1);
}

bool IsPathSeparator(char ch) { return ch == kPathSeparator; }

int FindLastSeparator(const CString& path) { return path.ReverseFind(kPathSeparator); }

int FindSeparator(const CString& path, int start) { return path.Find(kPathSeparator, start); }

// Names compare byte for byte: a case-blind test would let "../DATA/x" escape from a folder
// named "data" into its sibling "DATA".
bool SamePath(const CString& a, const CString& b) { return a == b; }

CString PathComparisonKey(const CString& path) { return path; }

bool PathStartsWith(const CString& path, const CString& prefix) {
  return path.str().starts_with(prefix.str());
}

bool IsNameMisreadBySystem(const CString& /*name*/) { return false; }
