// The command line: `tolvane zip FILE...`, `tolvane unzip ARCHIVE...`, --help, --version.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/core/narrow_string.h"

// What the desktop's forms ask of their files: the Zip command, the Unzip command on the first
// entry of each archive, or on every entry of each archive.
enum class DesktopCommand { zip, unzip, unzipAll };

// Runs command on paths with the outcome in message boxes, as a file manager asks, and answers
// the exit status.
using DesktopRunner = int (*)(DesktopCommand command, const std::vector<CString>& paths);

// Runs the command that argv names (argv[0] is the program) and returns the exit status:
// 0 on success; 1 when the command failed or out or err could not be written (a message on
// err); 2 for a usage error (one line saying what was wrong, then where help is). It writes
// through C streams: the C++ ones would cost each call a fifth of a millisecond to set up.
// The desktop's forms go to runDesktop: `--desktop zip FILE...`, `--desktop unzip ARCHIVE...`,
// `--desktop unzip --all ARCHIVE...` (without -d: the entries go where the archive's rule
// says), and names without a command (`tolvane FILE...`, as a file manager opens archives), when
// the first of them names an existing file; that is `--desktop unzip FILE...`.
int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err, DesktopRunner runDesktop);
