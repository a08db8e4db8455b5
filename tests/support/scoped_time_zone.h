// Sets the local time zone (TZ) for the life of one object, for tests whose results depend on
// local time; the previous zone comes back when the object goes.
#pragma once

#include <string>

class ScopedTimeZone {
 public:
  // zone: a TZ value such as "UTC" or "Europe/Berlin".
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_previousZone;
};
