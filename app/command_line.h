// The command line: `tolvane zip FILE...`, `tolvane unzip ARCHIVE...`, --help, --version.
#pragma once

#include <cstdio>

// Runs the command that argv names (argv[0] is the program) and returns the exit status:
// 0 on success; 1 when the command failed or out or err could not be written (a message on
// err); 2 for a usage error (one line saying what was wrong, then where help is). It writes
// through C streams: the C++ ones would cost each call a fifth of a millisecond to set up.
int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);
