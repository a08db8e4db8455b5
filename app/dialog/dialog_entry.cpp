// The dialog module's entry point.
#include "app/dialog/dialog_entry.h"

#include <iostream>
#include <string>

#include "platform/ui/display.h"
#include "platform/ui/win_app.h"

namespace {

void ReportNoDisplay(const std::string& reason) {
  std::cerr << "tolvane: cannot open the dialog: no display is available (" << reason
            << ").\nThe commands run without one: see 'tolvane --help'.\n";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int TolvaneRunDialog(int argc, char** argv) {
  std::string reason;
  if (!AfxDisplayAvailable(&reason)) {
    ReportNoDisplay(reason);
    return 1;
  }
  // A display that is named but cannot be reached shows while Qt starts.
  AfxSetNoDisplayHandler(ReportNoDisplay);
  return AfxWinMain(argc, argv);
}
