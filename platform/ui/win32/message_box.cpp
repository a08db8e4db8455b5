// Message boxes on MessageBoxW.
#include "platform/ui/message_box.h"

#include <string>

#include "platform/core/win32/wide_text.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

HWND detail::ActiveOwner() {
  if (HWND active = GetActiveWindow(); active != nullptr) return active;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
}

int detail::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::wstring wideText = WideFromUtf8(text);
  const std::wstring wideCaption = WideFromUtf8(caption != nullptr ? caption : AfxGetAppName());
  // One OK button whatever type asks: the icon and the mode are taken from it.
  MessageBoxW(owner != nullptr ? owner : ActiveOwner(), wideText.c_str(), wideCaption.c_str(),
              (type & ~static_cast<UINT>(MB_TYPEMASK)) | MB_OK);
  return IDOK;
}

int AfxMessageBox(const char* text, UINT type) {
  return detail::ShowMessageBox(nullptr, text, nullptr, type);
}
