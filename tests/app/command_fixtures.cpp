// Fixtures of the command tests.
#include "tests/app/command_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/commands/failure_message.h"
#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "tests/support/posix/run_process.h"

// The target is stored as given and need not exist, so a test can make dangling links; a relative
// one is resolved from the link's own folder.
void MakeSymbolicLink(const std::string& target, const std::string& linkPath) {
  if (symlink(target.c_str(), linkPath.c_str()) != 0) {
    throw std::runtime_error("cannot link " + linkPath);
  }
}

bool IsSymbolicLink(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself where stat would follow it. A missing path gives false.
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::vector<std::string> TreeOf(const std::string& root) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Lexically: relative() would resolve a link, which is listed under its own name.
    std::string path = entry.path().lexically_relative(root).string();
    // is_directory follows links, so without the second check a link to a folder would be listed
    // as "name/" like a real one.
    if (entry.is_directory() && !entry.is_symlink()) path += "/";
    paths.push_back(path);
  }
  // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

void RunZipTool(const std::string& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"zip", "-q", "-X"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ProcessResult result = RunProcess(argv, folder);
  if (result.exitStatus != 0) throw std::runtime_error("zip failed: " + result.err);
}

// Copies everything out into plain values, as the exception is deleted once it has been caught.
CaughtFailure CaughtFailure::Of(const CException& error) {
  CaughtFailure caught;
  caught.thrown = true;
  caught.className = error.GetRuntimeClass()->m_lpszClassName;
  caught.message = FailureMessage(&error);
  // The kind check makes the downcast valid. The two classes number their causes separately, so
  // cause has meaning only together with className; an exception of neither kind keeps -1 and an
  // empty fileName.
  if (error.IsKindOf(RUNTIME_CLASS(CFileException))) {
    const auto& fileError = static_cast<const CFileException&>(error);
    caught.fileName = fileError.m_strFileName.str();
    caught.cause = fileError.m_cause;
  } else if (error.IsKindOf(RUNTIME_CLASS(CZipException))) {
    const auto& zipError = static_cast<const CZipException&>(error);
    caught.fileName = zipError.m_strFileName.str();
    caught.cause = zipError.m_iCause;
  }
  return caught;
}
