// CDialog's modal run on Win32: DialogBoxParamW on the template of the program's resources.
#include "platform/ui/call_wnd_proc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

int CDialog::DoModal() {
  HWND owner = m_pParentWnd != nullptr && m_pParentWnd->m_hWnd != nullptr ? m_pParentWnd->m_hWnd
                                                                          : detail::ActiveOwner();
  // -1 when the template does not exist, as the header promises.
  return static_cast<int>(
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nIDTemplate), owner,
                      &CDialog::DialogProcedure, reinterpret_cast<LPARAM>(this)));
}

// Only WM_INITDIALOG arrives here before the window is subclassed; afterwards every message
// passes the message map first, and what it leaves reaches this procedure through the system's
// dialog procedure, which gets FALSE: do your own default processing.
INT_PTR CALLBACK CDialog::DialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  dialog->Attach(hWnd);
  // TRUE lets the system put the focus on the first control that takes Tab.
  return AfxCallWndProc(dialog, WM_INITDIALOG, wParam, 0) != 0 ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}
