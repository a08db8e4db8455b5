// Entry point of tolvane: with arguments the command line, without them the dialog. The dialog
// and Qt live in a module loaded only then, so that the commands start in a millisecond and
// a few megabytes.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/dialog_entry.h"
#include "platform/core/loadable_module.h"
#include "platform/core/memory.h"

namespace {

// Where the dialog module is looked for, relative to the executable's folder: where an install
// puts it, then beside the executable, as in the build tree.
const char* const kDialogModulePaths[] = {TOLVANE_DIALOG_MODULE_INSTALLED, TOLVANE_DIALOG_MODULE};

int RunDialog(int argc, char** argv) {
  const CString folder = ExecutableFolder();
  std::string error;
  for (const char* relativePath : kDialogModulePaths) {
    void* entry = LoadModuleSymbol(folder + relativePath, kDialogEntryName, error);
    if (entry != nullptr) return reinterpret_cast<DialogEntry>(entry)(argc, argv);
  }
  std::fprintf(stderr,
               "tolvane: cannot open the dialog: %s\nThe commands run without it: see "
               "'tolvane --help'.\n",
               error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  if (argc > 1) return RunCommandLine(argc, argv, stdout, stderr);
  return RunDialog(argc, argv);
}
