// CWnd on Qt: the window is a dialog widget; default processing, the system menu and the
// window's icons are the layer's own.
#include <QPainter>
#include <QPixmap>

#include "platform/ui/call_wnd_proc.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/qt/icon_handle.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

// Carries a window's messages and gives them default processing on a Qt widget. DefWindowProc
// turns SC_CLOSE into WM_CLOSE and, for a dialog, that into a command; each goes back through
// SendMessage, so handlers can step in at every stage. AttachWidget stores one widget as both
// m_pWidget and m_hWnd, and DestroyWindow clears the two together.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return AfxCallWndProc(this, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so 0xF063 still counts as SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          return SendMessage(WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
          if (m_hWnd != nullptr) m_hWnd->showMinimized();
          return 0;
        case SC_RESTORE:
          if (m_hWnd != nullptr) m_hWnd->showNormal();
          return 0;
        default:
          return 0;
      }
    case WM_CLOSE:
      // A dialog is not destroyed here: closing it becomes the IDCANCEL command, whose handling
      // decides what happens.
      if (m_bIsDialog) return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      DestroyWindow();
      return 0;
    case WM_PAINT:
      if (m_pWidget != nullptr) m_pWidget->PaintDefault();
      return 0;
    case WM_ICONERASEBKGND:
      // The message's parameters carry handles as integers, as the window system's do.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      if (auto* painter = reinterpret_cast<HDC>(wParam); painter != nullptr && m_hWnd != nullptr) {
        painter->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
      }
      return 1;
    case WM_SETICON: {
      // Any first parameter other than ICON_BIG selects the small icon.
      HICON& slot = wParam == ICON_BIG ? m_hIconBig : m_hIconSmall;
      HICON former = slot;
      slot = reinterpret_cast<HICON>(lParam);  // NOLINT(performance-no-int-to-ptr): as above
      ApplyIcons();
      return reinterpret_cast<LRESULT>(former);
    }
    default:
      return 0;
  }
}

void CWnd::ApplyIcons() {
  if (m_hWnd == nullptr) return;
  // The big icon gives every size it holds; a distinct small icon replaces its small image.
  QIcon windowIcon = m_hIconBig != nullptr ? m_hIconBig->icon : QIcon();
  if (m_hIconSmall != nullptr && m_hIconSmall != m_hIconBig) {
    const QSize small(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    if (windowIcon.isNull()) {
      windowIcon = m_hIconSmall->icon;
    } else {
      // windowIcon is a copy, and QIcon detaches when changed, so the icon behind m_hIconBig keeps
      // its own images.
      windowIcon.addPixmap(m_hIconSmall->icon.pixmap(small));
    }
  }
  m_hWnd->setWindowIcon(windowIcon);
}

HICON CWnd::GetIcon(bool bigIcon) const { return bigIcon ? m_hIconBig : m_hIconSmall; }

void CWnd::AttachWidget(detail::DialogWidget* widget, bool hasSystemMenu) {
  m_pWidget = widget;
  m_hWnd = widget;
  if (hasSystemMenu) ResetSystemMenu();
}

// Assigning the new menu destroys the former one: a pointer got earlier from GetSystemMenu must
// not be used afterwards.
void CWnd::ResetSystemMenu() {
  m_pSystemMenu = std::make_unique<CMenu>();
  m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");
}

CMenu* CWnd::GetSystemMenu(bool bRevert) {
  if (m_pSystemMenu == nullptr) return nullptr;
  // Reverting answers null, as on Win32; a second call with false gives the fresh menu.
  if (bRevert) {
    ResetSystemMenu();
    return nullptr;
  }
  return m_pSystemMenu.get();
}

void CWnd::PopUpSystemMenu(int x, int y) {
  if (m_pSystemMenu == nullptr) return;
  const UINT chosen = m_pSystemMenu->TrackPopupMenu(x, y, this);
  // Identifiers the program appended itself also go out as WM_SYSCOMMAND; DefWindowProc ignores
  // those it does not know.
  if (chosen != 0) SendMessage(WM_SYSCOMMAND, chosen, 0);
}

bool CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->isMinimized(); }

void CWnd::GetClientRect(RECT* rect) const {
  *rect = RECT{};
  if (m_hWnd == nullptr) return;
  // left and top stay 0, so a widget of 300 by 200 gives right 300 and bottom 200.
  rect->right = m_hWnd->width();
  rect->bottom = m_hWnd->height();
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return detail::ShowMessageBox(m_hWnd, text, caption, type);
}

void CWnd::DestroyWindow() {
  if (m_pWidget == nullptr) return;
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
  }
  // Both members are cleared before the delete, so code reached from the widget's destructor finds
  // no window, and a nested DestroyWindow returns at once.
  detail::DialogWidget* widget = m_pWidget;
  m_pWidget = nullptr;
  m_hWnd = nullptr;
  delete widget;
}
