// RunOnTerminal over openpty: the child's controlling terminal and standard error are the
// terminal's slave side; the parent reads the master side until the child has closed it, and
// types the replies there.
#include "tests/support/posix/run_on_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/scratch_folder.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Standard input for the child: a pipe holding text, or /dev/null. Answers the descriptor.
int StandardInputHolding(const std::string& text) {
  if (text.empty()) return open("/dev/null", O_RDONLY);
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // The text fits in the pipe's buffer: nothing waits for the child to read it.
  if (write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  close(ends[1]);
  return ends[0];
}

}  // namespace

ProcessResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::string& workingDirectory,
                            const std::vector<std::string>& environment, unsigned columns) {
  TerminalSession session;
  session.columns = columns;
  return RunOnTerminal(argv, workingDirectory, environment, session);
}

ProcessResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::string& workingDirectory,
                            const std::vector<std::string>& environment,
                            const TerminalSession& session) {
  ScratchFolder capture;
  const std::string outPath = capture / "out";
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(session.columns);
  size.ws_row = 24;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  const int in = StandardInputHolding(session.standardInput);
  if (in < 0) throw std::runtime_error("cannot make standard input");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A session of its own, so that the pseudo-terminal, and never the terminal the tests run
    // in, is the one the program may ask on.
    if (out < 0 || setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(slave, 2);
    close(master);
    close(slave);
    close(in);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execvp(args[0], args.data());
    _exit(127);
  }
  close(slave);
  close(in);
  ProcessResult result;
  size_t replied = 0;
  // The master reads fail with EIO once no process holds the slave side open any more.
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) {
      result.err.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
    if (session.prompt.empty()) continue;
    const size_t prompts = Occurrences(result.err, session.prompt);
    for (; replied < prompts && replied < session.replies.size(); ++replied) {
      const std::string& reply = session.replies[replied];
      if (write(master, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
        throw std::runtime_error("cannot type on the terminal");
      }
    }
  }
  close(master);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileBytes(outPath);
  return result;
}
