// Device contexts: CDC draws on a device (on Qt a painter); CPaintDC is the one a paint
// handler makes.
#pragma once

#include "platform/ui/win_types.h"

class CWnd;

class CDC {
 public:
  // The painter drawn on; null when the context draws nowhere.
  HDC GetSafeHdc() const { return m_hDC; }
  // Draws icon with its top-left corner at (x, y) at the standard icon size (SM_CXICON by
  // SM_CYICON), clipped to the device. Answers FALSE when there is no icon or no painter.
  bool DrawIcon(int x, int y, HICON icon);

 protected:
  HDC m_hDC = nullptr;
};

// Begins painting window wnd: inside the window's paint processing the context draws on the
// window; anywhere else it draws nowhere. Painting ends when the context is destroyed.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

#if defined(_WIN32)
 private:
  HWND m_hWnd;
  PAINTSTRUCT m_paint{};
#endif
};
