// CWnd: a window of the program, the target of its messages. Messages go through the
// window's message map (see cmd_target.h); what no entry handles gets the window system's
// default processing, DefWindowProc.
#pragma once

#include <memory>

#include "platform/core/narrow_string.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_types.h"

class CMenu;
namespace detail {
class DialogWidget;
}  // namespace detail

class CWnd : public CCmdTarget {
 public:
  CWnd();
  // Destroys the window when it still exists.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The window (on Qt the widget that shows it); null while the window does not exist.
  HWND m_hWnd = nullptr;

  // Delivers a message to the window and answers the handler's result. An exception that
  // escapes the handler does not leave SendMessage: it is reported in a message box as the
  // application object's ProcessWndProcException decides, deleted, and 0 is answered. The
  // window must exist for messages that act on it (paint, icons, system commands).
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Dispatch without the report: WM_COMMAND to OnCommand, every other message to the first
  // map entry for it, else to DefWindowProc. Exceptions of handlers pass through.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The window system's default processing: WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, SC_MINIMIZE
  // and SC_RESTORE minimise and restore, other system commands do nothing; WM_CLOSE of a
  // dialog sends the Cancel command; WM_PAINT paints the window as usual; WM_ICONERASEBKGND
  // fills the device context (wParam) with the window's background; WM_SETICON sets the big
  // (wParam ICON_BIG) or small icon to the HICON in lParam and answers the former one;
  // WM_QUERYDRAGICON answers 0. Anything else answers 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The window's own system menu, opened by Alt+Space and by a right-click on the window's
  // background: a Close entry (SC_CLOSE) and what the program appends; choosing an entry sends
  // WM_SYSCOMMAND with its identifier. Null when the window has none (no WS_SYSMENU).
  // bRevert TRUE restores the standard menu and answers null.
  CMenu* GetSystemMenu(bool bRevert);

  // TRUE while the window is minimised.
  bool IsIconic() const;
  // The client area: left and top 0, right and bottom its width and height in pixels.
  void GetClientRect(RECT* rect) const;

  // Shows a modal message box owned by this window and answers IDOK. A null caption shows
  // the application name; type selects the icon as AfxMessageBox does.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // The icons set with WM_SETICON: the big one for ICON_BIG, else the small one; null if unset.
  HICON GetIcon(bool bigIcon) const;

  // Destroys the window (its widget and controls). Clears the application's main-window
  // pointer when it named this window. Does nothing when the window does not exist.
  void DestroyWindow();

  DECLARE_MESSAGE_MAP()

 protected:
  // The default processing of the message being dispatched, with its own parameters.
  LRESULT Default();

  // Handlers a derived class may list in its map and call back into: both run Default().
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaint();

  // WM_COMMAND: runs OnCmdMsg with the command identifier (low word of wParam) and the
  // notification code (high word); answers TRUE when a handler ran.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);

#if defined(_WIN32)
  // Called by the layer when the system has made the window: from now on its messages go
  // through AfxCallWndProc to this object, until the window is destroyed.
  void Attach(HWND hWnd);
#else
  // Called by the layer when the window's widget has been made, with the widget; gives the
  // window its standard system menu when hasSystemMenu.
  void AttachWidget(detail::DialogWidget* widget, bool hasSystemMenu);
#endif

  bool m_bIsDialog = false;

 private:
  friend class detail::DialogWidget;
  friend class CPaintDC;

  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  std::unique_ptr<CMenu> m_pSystemMenu;
  const Message* m_pCurrentMessage = nullptr;
#if defined(_WIN32)
  static LRESULT CALLBACK WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
#else
  void ResetSystemMenu();
  void PopUpSystemMenu(int x, int y);
  void ApplyIcons();

  detail::DialogWidget* m_pWidget = nullptr;
  HICON m_hIconBig = nullptr;
  HICON m_hIconSmall = nullptr;
#endif
};
