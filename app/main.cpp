// Entry point of tolvane: with arguments the command line, without them the dialog.
#include <cstdio>

#include "app/command_line.h"
#include "app/run_dialog.h"
#include "platform/core/memory.h"

int main(int argc, char** argv) {
  KeepFreedMemory();
  if (argc > 1) return RunCommandLine(argc, argv, stdout, stderr);
  return RunDialog(argc, argv);
}
