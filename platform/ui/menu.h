// CMenu: a menu as a list of entries (strings with a command identifier, and separators),
// shown as a pop-up on request. On Win32 it is the system's menu the window gave.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"
#include "platform/ui/win_constants.h"

class CWnd;

class CMenu {
 public:
  // Appends an entry at the end. flags MF_SEPARATOR makes a separator (id and text are
  // ignored); MF_STRING an entry with command id and text, where '&' marks the mnemonic and
  // "&&" stands for '&'. Answers TRUE.
  bool AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
  // Removes every entry.
  void RemoveAll();

  // The number of entries, separators included.
  int GetMenuItemCount() const;
  // The command identifier of the entry at position; 0 for a separator, -1 (as UINT) when
  // position is out of range.
  UINT GetMenuItemID(int position) const;
  // The flags the entry at position was appended with (MF_SEPARATOR or MF_STRING); -1 (as
  // UINT) when position is out of range.
  UINT GetMenuState(int position) const;
  // The text of the entry at position; empty for a separator or out of range.
  CString GetMenuString(int position) const;

  // Shows the menu as a pop-up at the screen position (x, y) over owner's window and waits
  // (in a nested event loop) until an entry is chosen or the menu is dismissed. Answers the
  // chosen entry's identifier, or 0 when none was chosen.
  UINT TrackPopupMenu(int x, int y, CWnd* owner) const;

 private:
#if defined(_WIN32)
  friend class CWnd;
  // The system's menu; the window that has it destroys it.
  HMENU m_hMenu = nullptr;
#else
  struct Item {
    UINT flags;
    UINT id;
    CString text;
  };
  std::vector<Item> m_items;
#endif
};
