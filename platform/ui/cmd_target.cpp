// The root of the message-map chain and the search through it.
#include "platform/ui/cmd_target.h"

// Commands enter at OnCmdMsg, and the search starts from the virtual GetMessageMap, so the most
// derived table's match hides those of its bases, down to the empty root map defined here.
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
      if (entry->nMessage != message) continue;
      // Other messages match by number alone, whatever code and id the caller passes.
      if (message == WM_COMMAND && (entry->nCode != code || entry->nID != id)) continue;
      return entry;
    }
  }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, code, id);
  if (entry == nullptr) return false;
  // Packed as WM_COMMAND does: id 2 with code 1 becomes 0x00010002.
  entry->pfn(this, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0);
  return true;
}
