// The window system's value types on the Qt backend: handles, message parameters and
// rectangles. Handles are the Qt objects behind them, declared opaquely so that callers need no
// Qt header. Include platform/ui/win_types.h, which picks the backend's header.
#pragma once

#include <cstdint>

class QWidget;
class QPainter;
namespace detail {
struct Icon;
}  // namespace detail

using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using HWND = QWidget*;              // a window: the widget that shows it
using HDC = QPainter*;              // a device context: the painter of a paint operation
using HICON = const detail::Icon*;  // an icon loaded from the resources; never released
using HCURSOR = HICON;              // the drag-icon query answers an icon

// A rectangle in pixels; right and bottom are one past the last pixel.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
