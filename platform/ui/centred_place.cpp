// Centring a window rectangle over another, inside a work area.
#include "platform/ui/centred_place.h"

namespace {

// The origin along one axis: centred on [centreLow, centreHigh), then kept in [areaLow, areaHigh).
long CentredOrigin(long size, long centreLow, long centreHigh, long areaLow, long areaHigh) {
  long origin = (centreLow + centreHigh) / 2 - size / 2;
  if (origin + size > areaHigh) origin = areaHigh - size;
  if (origin < areaLow) origin = areaLow;
  return origin;
}

}  // namespace

RECT CentredWindowRect(const RECT& window, const RECT& centreOn, const RECT& area) {
  const long width = static_cast<long>(window.right) - window.left;
  const long height = static_cast<long>(window.bottom) - window.top;
  const long left = CentredOrigin(width, centreOn.left, centreOn.right, area.left, area.right);
  const long top = CentredOrigin(height, centreOn.top, centreOn.bottom, area.top, area.bottom);
  RECT centred = window;
  centred.left = static_cast<decltype(centred.left)>(left);
  centred.top = static_cast<decltype(centred.top)>(top);
  centred.right = static_cast<decltype(centred.right)>(left + width);
  centred.bottom = static_cast<decltype(centred.bottom)>(top + height);
  return centred;
}
