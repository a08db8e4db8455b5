// CWnd: the dispatch of a message through the window's message map, the same on every
// backend; the window system's part is the backend's (qt/window.cpp, win32/window.cpp).
#include "platform/ui/wnd.h"

#include "platform/ui/menu.h"

// The root of the windows' maps has no entries: everything gets the default processing.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() { DestroyWindow(); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Default() needs the message being dispatched; nested messages keep their own.
  const Message current{message, wParam, lParam};
  const Message* outer = m_pCurrentMessage;
  m_pCurrentMessage = &current;
  struct Restore {
    const Message*& slot;
    const Message* value;
    ~Restore() { slot = value; }
  } restore{m_pCurrentMessage, outer};

  if (message == WM_COMMAND) {
    return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
  }
  if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0); entry != nullptr) {
    return entry->pfn(this, wParam, lParam);
  }
  return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default() {
  if (m_pCurrentMessage == nullptr) return 0;
  return DefWindowProc(m_pCurrentMessage->message, m_pCurrentMessage->wParam,
                       m_pCurrentMessage->lParam);
}

void CWnd::OnSysCommand(UINT /*nID*/, LPARAM /*lParam*/) { Default(); }

void CWnd::OnPaint() { Default(); }
