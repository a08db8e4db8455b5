// The window system's value types as the layer's callers use them: handles, message
// parameters and rectangles. The Qt backend defines them itself; the Win32 backend takes the
// system's own, so that its handles are the real ones.
#pragma once

#if defined(_WIN32)
#include "platform/ui/win32/system_types.h"
#else
#include "platform/ui/qt/system_types.h"
#endif

// A rectangle in pixels with its size; right and bottom are one past the last pixel.
struct CRect : RECT {
  CRect() : RECT{} {}
  int Width() const { return static_cast<int>(right - left); }
  int Height() const { return static_cast<int>(bottom - top); }
};
