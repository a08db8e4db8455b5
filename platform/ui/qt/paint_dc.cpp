// Device contexts over QPainter.
#include "platform/ui/paint_dc.h"

#include <QPainter>

#include "platform/ui/icon.h"
#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/qt/icon_handle.h"
#include "platform/ui/win_constants.h"
#include "platform/ui/wnd.h"

// Paints through the QPainter that a CPaintDC gets from its window's widget and owns until it is
// destroyed.
bool CDC::DrawIcon(int x, int y, HICON icon) {
  if (icon == nullptr || m_hDC == nullptr) return false;
  icon->icon.paint(m_hDC, QRect(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
  return true;
}

CPaintDC::CPaintDC(CWnd* wnd) {
  if (wnd != nullptr && wnd->m_pWidget != nullptr) m_hDC = wnd->m_pWidget->BeginPaint();
}

// Destroying a QPainter also ends its painting, so no separate end call is needed.
CPaintDC::~CPaintDC() { delete m_hDC; }
