// ScopedTimeZone on Windows. The Win32 zone functions follow the zone the process started in
// (under Wine: the TZ of the Unix process, which CTest sets), and that cannot change while it
// runs. A test that asks for another zone fails loudly here; tests/CMakeLists.txt leaves such
// tests out of the Windows runs.
#include "tests/support/scoped_time_zone.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* current = std::getenv("TZ");
  if (current == nullptr || std::string(current) != zone) {
    throw std::logic_error(std::string("this process does not run in the zone ") + zone);
  }
}

ScopedTimeZone::~ScopedTimeZone() = default;
