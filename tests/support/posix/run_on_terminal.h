// Runs a program with its standard error on a pseudo-terminal, as when a user watches it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"

// Runs argv as RunProcess does, but with standard error on a new pseudo-terminal of columns
// columns: err receives everything the terminal showed, byte for byte. Standard output goes to
// out as before (a file, not the terminal).
ProcessResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::string& workingDirectory,
                            const std::vector<std::string>& environment, unsigned columns = 80);
