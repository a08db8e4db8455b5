// Message boxes on MessageBoxW.
#include "platform/ui/message_box.h"

#include <string>

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "platform/win32/wide_text.h"

HWND detail::ActiveOwner() {
  if (HWND active = GetActiveWindow(); active != nullptr) return active;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
}

int detail::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::wstring wideText = WideFromUtf8(text);
  const std::wstring wideCaption = WideFromUtf8(caption != nullptr ? caption : AfxGetAppName());
  // One OK button, or Yes and No: the icon, the default button and the mode are taken from
  // type.
  const bool asks = (type & MB_TYPEMASK) == MB_YESNO;
  const int answer =
      MessageBoxW(owner != nullptr ? owner : ActiveOwner(), wideText.c_str(), wideCaption.c_str(),
                  (type & ~static_cast<UINT>(MB_TYPEMASK)) | (asks ? MB_YESNO : MB_OK));
  if (!asks) return IDOK;
  return answer == IDYES ? IDYES : IDNO;
}

int AfxMessageBox(const char* text, UINT type) {
  return detail::ShowMessageBox(nullptr, text, nullptr, type);
}
