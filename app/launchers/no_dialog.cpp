// RunDialog of a build without a user interface (TOLVANE_UI=none): there is only the command
// line.
#include <cstdio>

#include "app/launchers/run_dialog.h"

int RunDialog(int /*argc*/, char** /*argv*/, const DesktopRequest* /*request*/) {
  std::fputs(
      "tolvane: cannot open the dialog: this build has none.\nThe commands run without it: "
      "see 'tolvane --help'.\n",
      stderr);
  return 1;
}
