// One zip or unzip of a small file in a scratch folder, as the fault loops run it again and
// again: what the folder held before, the run with what it threw, and the checks that a failed
// run changed nothing and a clean run completed.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>

#include "tests/reliability/run_outcome.h"
#include "tests/support/scratch_folder.h"

class CommandScenario {
 public:
  enum Command { zip, unzip };

  // A folder with report.txt (a few KB of text, with a fixed modification time); for unzip
  // also report.zip made from it. With destinationExists, the file the command writes
  // (report.zip for zip, report.txt for unzip) stands there before with other content.
  CommandScenario(Command command, bool destinationExists);

  // Runs the command once cleanly and once failing at its first file open, settles the
  // process's one-time allocations, and puts the folder back: what a process sets up once for
  // good (time zone data, the unwinder's tables at the first exception) is then in place before
  // leaks are counted.
  void Settle() const;

  // Runs the command once and records how it ended; never throws.
  void Run(RunOutcome& outcome) const;

  // Nothing in the folder differs from before the run: the same names (no temporary file, no
  // new file), the same contents, modes and modification times.
  void ExpectUnchanged() const;
  // The run completed: the destination holds the right content (and, for unzip, time).
  void ExpectCompleted() const;
  // Puts the folder back as it was before the first run.
  void Reset() const;
  // After a failing run: puts the folder back, runs the command with nothing failing into
  // outcome, expects it completed, and puts the folder back again for the next failing run.
  // Fails fatally, leaving the folder as the run left it, when the rerun did not succeed.
  void ExpectCleanRerun(RunOutcome& outcome) const;

  // The file the command reads: report.txt for zip, report.zip for unzip.
  std::string SourcePath() const;
  // The file the command writes: report.zip for zip, report.txt for unzip.
  std::string DestinationPath() const;
  // TRUE when path names one of the commands' temporary files.
  static bool IsTemporaryPath(const std::string& path);

 private:
  struct FileState {
    std::string content;
    mode_t mode = 0;
    time_t modified = 0;
  };
  std::map<std::string, FileState> Snapshot() const;

  Command m_command;
  ScratchFolder m_folder;
  std::string m_data;
  std::map<std::string, FileState> m_before;
};
