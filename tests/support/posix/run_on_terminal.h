// Runs a program with its standard error on a pseudo-terminal, as when a user watches it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"

// How the terminal of RunOnTerminal behaves, and the user at it.
struct TerminalSession {
  unsigned columns = 80;
  // Each time the terminal has shown prompt once more, the next reply is typed on it.
  std::string prompt;
  std::vector<std::string> replies;
  // What a pipe on standard input holds; empty: standard input is /dev/null.
  std::string standardInput;
};

// Runs argv as RunProcess does, but in a session of its own whose controlling terminal is a new
// pseudo-terminal, which is also its standard error: err receives everything the terminal
// showed, byte for byte (what was typed included, as the terminal echoes it). Standard output
// goes to out as before (a file, not the terminal).
ProcessResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::string& workingDirectory,
                            const std::vector<std::string>& environment,
                            const TerminalSession& session);
// The same on a terminal of columns columns, with no one typing.
ProcessResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::string& workingDirectory,
                            const std::vector<std::string>& environment, unsigned columns = 80);
