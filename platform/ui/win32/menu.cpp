// CMenu on Win32: the entries are those of the system's menu.
#include "platform/ui/menu.h"

#include <string>

#include "platform/ui/wnd.h"
#include "platform/win32/wide_text.h"

// Keeps no copy of the entries: they live in the system menu behind m_hMenu, and the queries ask
// it afresh. Text is converted from UTF-8 on the way in and back on the way out. Positions are
// checked against GetMenuItemCount first; one out of range gives -1 as a UINT, or an empty string.
bool CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  if ((flags & MF_SEPARATOR) != 0) return ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr) != 0;
  const std::wstring wide = WideFromUtf8(text);
  return ::AppendMenuW(m_hMenu, flags, id, wide.c_str()) != 0;
}

// Later entries move up after each deletion, so deleting position 0 repeatedly empties the menu.
void CMenu::RemoveAll() {
  while (GetMenuItemCount() > 0) ::DeleteMenu(m_hMenu, 0, MF_BYPOSITION);
}

int CMenu::GetMenuItemCount() const {
  const int count = ::GetMenuItemCount(m_hMenu);
  // The system answers -1 on failure; as 0 it makes every position out of range.
  return count < 0 ? 0 : count;
}

UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
  return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
  const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
  return (state & MF_SEPARATOR) != 0 ? MF_SEPARATOR : MF_STRING;
}

CString CMenu::GetMenuString(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return CString();
  const UINT where = static_cast<UINT>(position);
  const int length = ::GetMenuStringW(m_hMenu, where, nullptr, 0, MF_BYPOSITION);
  if (length <= 0) return CString();
  // The size passed to GetMenuStringW includes the final NUL: 5 characters need room for 6.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  ::GetMenuStringW(m_hMenu, where, text.data(), length + 1, MF_BYPOSITION);
  return CString(Utf8FromWide(text.c_str(), length));
}

UINT CMenu::TrackPopupMenu(int x, int y, CWnd* owner) const {
  HWND window = owner != nullptr ? owner->m_hWnd : nullptr;
  // TPM_RETURNCMD makes the call answer the chosen identifier, or 0 for none, instead of posting a
  // command.
  return static_cast<UINT>(
      ::TrackPopupMenu(m_hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, window, nullptr));
}
