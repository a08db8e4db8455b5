// RunDialog of the Windows program: the Win32 dialog, in the program itself.
#include <vector>

#include "app/launchers/run_dialog.h"
#include "platform/ui/win_app.h"

int RunDialog(int argc, char** argv, const DesktopRequest* request) {
  if (request != nullptr) {
    AfxSetShellCommand({request->zip != 0 ? "zip" : "unzip",
                        std::vector<CString>(request->paths, request->paths + request->pathCount)});
  }
  return AfxWinMain(argc, argv);
}
