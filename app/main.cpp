// Entry point of tolvane: with arguments the command line, without them the dialog.
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "platform/ui/display.h"
#include "platform/ui/win_app.h"

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine(argc, argv, std::cout, std::cerr);
  std::string reason;
  if (!AfxDisplayAvailable(&reason)) {
    std::cerr << "tolvane: cannot open the dialog: no display is available (" << reason
              << ").\nThe commands run without one: see 'tolvane --help'.\n";
    return 1;
  }
  return AfxWinMain(argc, argv);
}
