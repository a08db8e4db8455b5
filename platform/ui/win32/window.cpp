// CWnd on Win32: a real window, subclassed so that its messages run through the message map;
// what the map leaves goes on to the window class's own procedure.
#include "platform/ui/call_wnd_proc.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace {

// The procedure of the window's class: for a dialog the system's dialog procedure, which in
// turn calls the dialog procedure the window was made with.
WNDPROC ClassProcedure(HWND hWnd) {
  return reinterpret_cast<WNDPROC>(GetClassLongPtrW(hWnd, GCLP_WNDPROC));
}

}  // namespace

void CWnd::Attach(HWND hWnd) {
  m_hWnd = hWnd;
  SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcedure));
}

LRESULT CALLBACK CWnd::WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wnd = reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (wnd == nullptr) return CallWindowProcW(ClassProcedure(hWnd), hWnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return AfxCallWndProc(wnd, message, wParam, lParam);
  // The last message of the window: the object lets go of it, and stops being the main window.
  const LRESULT result = CallWindowProcW(ClassProcedure(hWnd), hWnd, message, wParam, lParam);
  SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
  wnd->m_hWnd = nullptr;
  wnd->m_pSystemMenu.reset();
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == wnd) {
    app->m_pMainWnd = nullptr;
  }
  return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return AfxCallWndProc(this, message, wParam, lParam);
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return 0;
  return CallWindowProcW(ClassProcedure(m_hWnd), m_hWnd, message, wParam, lParam);
}

CMenu* CWnd::GetSystemMenu(bool bRevert) {
  if (m_hWnd == nullptr) return nullptr;
  HMENU menu = ::GetSystemMenu(m_hWnd, bRevert ? TRUE : FALSE);
  if (bRevert || menu == nullptr) {
    m_pSystemMenu.reset();
    return nullptr;
  }
  if (m_pSystemMenu == nullptr) m_pSystemMenu = std::make_unique<CMenu>();
  m_pSystemMenu->m_hMenu = menu;
  return m_pSystemMenu.get();
}

bool CWnd::IsIconic() const { return m_hWnd != nullptr && ::IsIconic(m_hWnd) != 0; }

void CWnd::GetClientRect(RECT* rect) const {
  *rect = RECT{};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, rect);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return detail::ShowMessageBox(m_hWnd, text, caption, type);
}

HICON CWnd::GetIcon(bool bigIcon) const {
  if (m_hWnd == nullptr) return nullptr;
  return reinterpret_cast<HICON>(
      ::SendMessageW(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::DestroyWindow() {
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}
