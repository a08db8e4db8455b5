// RunProcess over fork and exec, with output gathered through temporary files so that a
// chatty program can never block on a full pipe.
#include "tests/support/posix/run_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/scratch_folder.h"

// Forks a child that ties its standard streams to /dev/null and two files in a scratch folder,
// then executes the program; the parent waits for it and reads both files back. The files vanish
// with the ScratchFolder, so they are read before the function returns. ProgramAvailable takes the
// same path through a shell.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         const std::vector<std::string>& environment) {
  ScratchFolder capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // execvp finds the end of the arguments by this null pointer.
  args.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers that the
    // child copied from the parent.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ProcessResult result;
  // A program killed by signal 9 gives 128 + 9 = 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileBytes(outPath);
  result.err = ReadFileBytes(errPath);
  return result;
}

bool ProgramAvailable(const std::string& program) {
  return RunProcess({"sh", "-c", "command -v " + program}).exitStatus == 0;
}
