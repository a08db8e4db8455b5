// The display check: the environment first, then a trial start of Qt in a child process.
#include "platform/ui/display.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Starts Qt's platform in a child; TRUE when the child got that far and exited cleanly.
bool PlatformStartsInChild() {
  const pid_t child = fork();
  if (child < 0) return true;  // no child to try with: let Qt itself decide
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    int argc = 1;
    char name[] = "display-check";
    char* argv[] = {name, nullptr};
    QGuiApplication probe(argc, argv);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return true;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool AfxDisplayAvailable(std::string* reason) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool x11Only = platform == nullptr || *platform == '\0' || std::string(platform) == "xcb";
  if (x11Only && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    if (reason != nullptr) *reason = "DISPLAY is not set";
    return false;
  }
  if (!PlatformStartsInChild()) {
    if (reason != nullptr) *reason = "the display could not be opened";
    return false;
  }
  return true;
}
