// Runs a program (a peer tool or tolvane itself) and captures what it says.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int exitStatus = -1;  // the exit status, or 128 + signal number when killed by a signal
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs argv[0] (searched on PATH) with argv, in folder workingDirectory (empty: the current
// one), with extra environment entries "NAME=value". Standard input is /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& workingDirectory = "",
                         const std::vector<std::string>& environment = {});

// TRUE when program is found on PATH.
bool ProgramAvailable(const std::string& program);
