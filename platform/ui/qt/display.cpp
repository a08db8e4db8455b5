// The display check before Qt starts: the environment alone.
#include "platform/ui/display.h"

#include <cstdlib>
#include <string>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool AfxDisplayAvailable(std::string* reason) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // With the platform unset, empty or exactly "xcb", one of the two display variables must be
  // non-empty; any other value, such as "offscreen" or "xcb;wayland", passes without looking at
  // them.
  const bool x11Only = platform == nullptr || *platform == '\0' || std::string(platform) == "xcb";
  if (x11Only && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    if (reason != nullptr) *reason = "DISPLAY is not set";
    return false;
  }
  return true;
}
