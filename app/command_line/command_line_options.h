// The command line's words: options in the GNU manner, then the command and its operands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/narrow_string.h"

// What the arguments ask for, once parsed.
struct CommandLineOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;  // no "Add to zip finished." and no progress line
  bool force = false;  // existing files are replaced without a question
  // Zip's deflate threads (-j, --jobs): 0 for one per processor; none given: the default.
  std::optional<unsigned> jobs;
  bool desktop = false;  // outcomes in message boxes, as when a file manager starts the program
  bool all = false;      // unzip extracts every entry, not the first alone (--all)
  // The folder unzip --all extracts into (-d, --directory); empty: the rule of the archive's.
  CString directory;
  // The first operand: "zip", "unzip", "list", "test", or empty when there is none.
  std::string command;
  // The operands after the command.
  std::vector<CString> operands;
};

// A usage error: what was wrong, in one line without the program's name.
struct UsageError {
  std::string what;
};

// Parses args (the arguments after the program's name) as getopt_long does with permutation.
// Options may stand anywhere before "--", which ends them: every later word, and a lone "-",
// is an operand. A short option is "-q", and several may share a word ("-qf"); a long one is
// "--quiet" or any start of it that no other long option shares ("--qu"). An option that takes
// a value takes it joined ("-j4", "--jobs=4") or as the next word. --help and --version end
// the parsing where they stand. Raises nothing; answers false and fills error for an unknown
// or ambiguous option, a missing, unwanted or bad value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLineOptions& options,
                      UsageError& error);
