// The program's resource module: on Qt the one resource table the program registers, on Win32
// the resources compiled into the executable; and the look-ups by number that the rest of the
// layer uses. The table's functions (SetResourceTable, FindDialogTemplate, FindIconResource)
// exist on Qt only: the Win32 backend has the system load templates and icons.
#pragma once

#include "platform/core/narrow_string.h"
#include "platform/ui/resource_types.h"

namespace detail {

// Makes table the program's resources. The program registers its table once, during static
// initialisation (see AfxResourceRegistration) or before its first dialog; the table must
// live until the process ends.
void SetResourceTable(const ResourceTable* table);

// The dialog template with number id, or null when there is none (or no table).
const DialogTemplate* FindDialogTemplate(UINT id);

// The icon resource with number id, or null when there is none.
const IconResource* FindIconResource(UINT id);

// The value of key in the version block's string table, or null when either is missing.
const char* FindVersionString(const char* key);

}  // namespace detail

// Registers a table when it is constructed: a global of this type in the program's resource
// source makes the table known before main runs.
struct AfxResourceRegistration {
  explicit AfxResourceRegistration(const ResourceTable* table) { detail::SetResourceTable(table); }
};

// The string with number id; empty when there is none.
CString AfxLoadString(UINT id);
