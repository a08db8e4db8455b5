// The command line: `tolvane zip FILE...`, `tolvane unzip ARCHIVE`, --help, --version.
#pragma once

#include <ostream>

// Runs the command that argv names (argv[0] is the program) and returns the exit status:
// 0 on success, 1 when the command failed (a message on err), 2 for a usage error.
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
