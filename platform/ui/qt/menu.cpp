// CMenu on QMenu: the entries live here; a QMenu is built from them each time it is shown.
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/ui/wnd.h"

bool CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  if ((flags & MF_SEPARATOR) != 0) {
    m_items.push_back({MF_SEPARATOR, 0, CString()});
  } else {
    m_items.push_back({MF_STRING, id, CString(text)});
  }
  return true;
}

void CMenu::RemoveAll() { m_items.clear(); }

int CMenu::GetMenuItemCount() const { return static_cast<int>(m_items.size()); }

UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
  return m_items[static_cast<size_t>(position)].id;
}

UINT CMenu::GetMenuState(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
  return m_items[static_cast<size_t>(position)].flags;
}

CString CMenu::GetMenuString(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return CString();
  return m_items[static_cast<size_t>(position)].text;
}

UINT CMenu::TrackPopupMenu(int x, int y, CWnd* owner) const {
  QMenu menu(owner != nullptr ? owner->m_hWnd : nullptr);
  for (const Item& item : m_items) {
    if (item.flags == MF_SEPARATOR) {
      menu.addSeparator();
    } else {
      // QMenu reads '&' as a mnemonic with "&&" for '&', the same convention as ours.
      QAction* action = menu.addAction(QString::fromUtf8(item.text.str().c_str()));
      action->setData(item.id);
    }
  }
  QAction* chosen = menu.exec(QPoint(x, y));
  return chosen == nullptr ? 0 : chosen->data().toUInt();
}
