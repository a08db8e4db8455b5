// The terminal questions on POSIX: isatty, the window size the terminal keeps, and a question
// asked on the controlling terminal.
#include "platform/core/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

unsigned TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

namespace {

// An answer longer than this is no answer to a yes-or-no question; the rest of it is read and
// dropped so that it does not stay for the shell.
constexpr size_t kLongestAnswer = 256;

bool WriteAll(int descriptor, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

bool AskOnTerminal(const std::string& question, std::string& answer) {
  answer.clear();
  // O_NOCTTY: a program without a controlling terminal must not take this one as its own.
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  bool asked = WriteAll(terminal, question);
  for (char byte = 0; asked && byte != '\n';) {
    const ssize_t count = ::read(terminal, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    if (byte != '\n' && answer.size() < kLongestAnswer) answer += byte;
  }
  ::close(terminal);
  return asked;
}
