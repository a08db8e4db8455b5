// The dialog module's entry point.
#include "app/dialog_entry.h"

#include <iostream>
#include <string>

#include "platform/ui/display.h"
#include "platform/ui/win_app.h"

extern "C" __attribute__((visibility("default"))) int TolvaneRunDialog(int argc, char** argv) {
  std::string reason;
  if (!AfxDisplayAvailable(&reason)) {
    std::cerr << "tolvane: cannot open the dialog: no display is available (" << reason
              << ").\nThe commands run without one: see 'tolvane --help'.\n";
    return 1;
  }
  return AfxWinMain(argc, argv);
}
