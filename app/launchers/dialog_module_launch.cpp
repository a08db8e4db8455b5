// RunDialog of the Qt build: the dialog and Qt live in a module loaded only now, so that the
// commands start without Qt.
#include <cstdio>
#include <string>

#include "app/dialog_module/dialog_entry.h"
#include "app/launchers/run_dialog.h"
#include "platform/core/loadable_module.h"

namespace {

// Where the dialog module is looked for, relative to the executable's folder: where an install
// puts it, then beside the executable, as in the build tree.
const char* const kDialogModulePaths[] = {TOLVANE_DIALOG_MODULE_INSTALLED, TOLVANE_DIALOG_MODULE};

}  // namespace

int RunDialog(int argc, char** argv, const DesktopRequest* request) {
  const CString folder = ExecutableFolder();
  std::string error;
  for (const char* relativePath : kDialogModulePaths) {
    void* entry = LoadModuleSymbol(folder + relativePath, kDialogEntryName, error);
    if (entry != nullptr) return reinterpret_cast<DialogEntry>(entry)(argc, argv, request);
  }
  std::fprintf(stderr,
               "tolvane: cannot open the dialog: %s\nThe commands run without it: see "
               "'tolvane --help'.\n",
               error.c_str());
  return 1;
}
