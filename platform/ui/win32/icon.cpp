// Icon resources on Win32: the system's shared icons of the program's module.
#include "platform/ui/icon.h"

HICON detail::LoadResourceIcon(UINT id) {
  // LoadIconW answers the shared handle of the standard (large) size, the same on every call.
  return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}
