// The dialog module's entry point.
#include "app/dialog_module/dialog_entry.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/win_app.h"

namespace {

// The desktop entry's file name, without ".desktop".
constexpr const char* kDesktopFileName = "io.github.tolvane.Tolvane";

void ReportNoDisplay(const std::string& reason) {
  std::cerr << "tolvane: cannot open the dialog: no display is available (" << reason
            << ").\nThe commands run without one: see 'tolvane --help'.\n";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int TolvaneRunDialog(
    int argc, char** argv, const DesktopRequest* request) {
  std::string reason;
  if (!AfxDisplayAvailable(&reason)) {
    ReportNoDisplay(reason);
    return 1;
  }
  // A display that is named but cannot be reached shows while Qt starts.
  AfxSetNoDisplayHandler(ReportNoDisplay);
  // The desktop matches the windows to the entry by this name (the Wayland app id); X11's
  // window class is the application name, which the entry's StartupWMClass gives.
  AfxSetDesktopFileName(kDesktopFileName);
  if (request != nullptr) {
    // The verbs of the shell's desktop run (app/shell/desktop_run.h).
    AfxSetShellCommand({request->zip != 0          ? "zip"
                        : request->everyEntry != 0 ? "unzip-all"
                                                   : "unzip",
                        std::vector<CString>(request->paths, request->paths + request->pathCount)});
  }
  return AfxWinMain(argc, argv);
}
