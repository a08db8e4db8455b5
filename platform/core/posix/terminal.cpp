// The terminal questions on POSIX: isatty and the window size the terminal keeps.
#include "platform/core/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

unsigned TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
