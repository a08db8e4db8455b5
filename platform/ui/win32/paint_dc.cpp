// Device contexts on Win32: BeginPaint and EndPaint.
#include "platform/ui/paint_dc.h"

#include "platform/ui/wnd.h"

// Draws icons on a device context that CPaintDC opens with BeginPaint and closes with EndPaint,
// keeping m_hWnd and m_paint for that second call.
bool CDC::DrawIcon(int x, int y, HICON icon) {
  if (icon == nullptr || m_hDC == nullptr) return false;
  return ::DrawIcon(m_hDC, x, y, icon) != 0;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->m_hWnd : nullptr) {
  if (m_hWnd != nullptr) m_hDC = BeginPaint(m_hWnd, &m_paint);
}

CPaintDC::~CPaintDC() {
  if (m_hDC != nullptr) EndPaint(m_hWnd, &m_paint);
}
