// CDialog's modal run on Win32: DialogBoxParamW on the template of the program's resources.
#include "platform/ui/call_wnd_proc.h"
#include "platform/ui/centred_place.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace {

short TemplateShort(const BYTE* bytes, size_t offset) {
  return static_cast<short>(bytes[offset] | (bytes[offset + 1] << 8));
}

// TRUE when the dialog template id places its dialog itself: a position other than 0,0, which
// the system takes as the place to open at, or DS_CENTER, which the system honours before
// WM_INITDIALOG. Both template forms are read: the extended one begins with version 1 and the
// signature 0xFFFF.
bool TemplatePlacesItself(UINT id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr || SizeofResource(module, found) < 26) return false;
  const bool extended = TemplateShort(bytes, 2) == -1;
  const size_t styleAt = extended ? 12 : 0;
  const size_t positionAt = extended ? 18 : 10;
  const DWORD style =
      static_cast<DWORD>(bytes[styleAt] | (bytes[styleAt + 1] << 8) | (bytes[styleAt + 2] << 16)) |
      (static_cast<DWORD>(bytes[styleAt + 3]) << 24);
  return (style & DS_CENTER) != 0 || TemplateShort(bytes, positionAt) != 0 ||
         TemplateShort(bytes, positionAt + 2) != 0;
}

// Centres dialog, which stood at before when WM_INITDIALOG began, unless its handler moved or
// showed it: over its owner when that is shown and not minimised, else on the work area of the
// dialog's monitor; either way inside that monitor's work area.
void CentreUnplacedDialog(HWND dialog, const RECT& before) {
  if ((GetWindowLongW(dialog, GWL_STYLE) & (WS_VISIBLE | WS_CHILD)) != 0) return;
  RECT window;
  GetWindowRect(dialog, &window);
  if (window.left != before.left || window.top != before.top) return;
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner != nullptr && (!IsWindowVisible(owner) || IsIconic(owner))) owner = nullptr;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(owner != nullptr ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                   : MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  RECT centreOn = monitor.rcWork;
  if (owner != nullptr) GetWindowRect(owner, &centreOn);
  const RECT centred = CentredWindowRect(window, centreOn, monitor.rcWork);
  SetWindowPos(dialog, nullptr, centred.left, centred.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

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
  RECT before;
  GetWindowRect(hWnd, &before);
  // TRUE lets the system put the focus on the first control that takes Tab.
  const bool focusFirst = AfxCallWndProc(dialog, WM_INITDIALOG, wParam, 0) != 0;
  // The window may be gone: a handler can end the dialog during its initialisation.
  if (IsWindow(hWnd) && !TemplatePlacesItself(dialog->m_nIDTemplate)) {
    CentreUnplacedDialog(hWnd, before);
  }
  return focusFirst ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}
