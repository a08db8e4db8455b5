// ScopedTimeZone over setenv and tzset.
#include "tests/support/scoped_time_zone.h"

#include <cstdlib>
#include <ctime>

// Sets TZ while the object lives, then restores the earlier value or unsets it; tzset follows each
// change so that the C library takes it up.
ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* previous = std::getenv("TZ");
  m_hadZone = previous != nullptr;
  // Kept before setenv, which may invalidate the pointer from getenv.
  if (m_hadZone) m_previousZone = previous;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (m_hadZone) {
    setenv("TZ", m_previousZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
