// Fixtures of the command tests: symbolic links and folder trees, archives made by the Info-ZIP
// tools or byte by byte, and the failure a command threw. File times and modes and local times
// come from tests/support.
#pragma once

#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "tests/support/caught_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/local_fields.h"

void MakeSymbolicLink(const std::string& target, const std::string& linkPath);
bool IsSymbolicLink(const std::string& path);
// Every path below root relative to it, folders with a trailing '/', sorted; symbolic links
// are listed, not followed.
std::vector<std::string> TreeOf(const std::string& root);

// Runs Info-ZIP zip in folder with arguments (for example {"-0", "a.zip", "a.txt"}); fails the
// test when it fails.
void RunZipTool(const std::string& folder, const std::vector<std::string>& arguments);

// What a command threw: the exception's class, the file it names, its cause and the command
// line's message for it; the defaults stand for "nothing thrown".
struct CaughtFailure {
  bool thrown = false;
  std::string className;
  std::string fileName;
  int cause = -1;
  std::string message;

  static CaughtFailure Of(const CException& error);
};

// Runs action and reports the CException it threw, if any, after deleting it.
template <typename Action>
CaughtFailure CatchFailure(Action action) {
  return CatchError<CException, CaughtFailure>(action);
}
