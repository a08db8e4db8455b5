// Entry point of tolvane: with arguments the command line, without them the dialog.
#include <cstdio>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/launchers/run_dialog.h"
#include "platform/core/memory.h"

namespace {

char* programName = nullptr;

// Qt sees the program's name alone: the file names are the request's, and one that looks like
// a Qt option ("-style") must not be taken as one.
int RunDesktopRequest(DesktopCommand command, const std::vector<CString>& paths) {
  std::vector<const char*> names;
  names.reserve(paths.size());
  for (const CString& path : paths) names.push_back(path);
  const DesktopRequest request{command == DesktopCommand::zip ? 1 : 0,
                               command == DesktopCommand::unzipAll ? 1 : 0,
                               static_cast<int>(names.size()), names.data()};
  char* qtArgv[] = {programName, nullptr};
  return RunDialog(1, qtArgv, &request);
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  programName = argv[0];
  if (argc > 1) return RunCommandLine(argc, argv, stdout, stderr, RunDesktopRequest);
  return RunDialog(argc, argv, nullptr);
}
