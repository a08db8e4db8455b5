// RunDialog of the Windows program: the Win32 dialog, in the program itself.
#include <vector>

#include "app/launchers/run_dialog.h"
#include "platform/ui/win_app.h"

int RunDialog(int argc, char** argv, const DesktopRequest* request) {
  if (request != nullptr) {
    // The verbs of the shell's desktop run (app/shell/desktop_run.h).
    AfxSetShellCommand({request->zip != 0          ? "zip"
                        : request->everyEntry != 0 ? "unzip-all"
                                                   : "unzip",
                        std::vector<CString>(request->paths, request->paths + request->pathCount)});
  }
  return AfxWinMain(argc, argv);
}
