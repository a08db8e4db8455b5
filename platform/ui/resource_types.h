// The shapes of a program's resources: dialog templates in dialog units, strings, icons and
// the version block. The fields follow the window system's own template records field by
// field, so the same tables can be turned into native resources where there is such a system.
#pragma once

#include <cstddef>
#include <span>

#include "platform/ui/win_types.h"

// Predefined window classes of a dialog item, by their class atoms.
inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kStaticClass = 0x0082;

// One control of a dialog template. Position and size are in dialog units.
struct DialogItemTemplate {
  int id;            // control identifier; -1 for controls nobody addresses
  WORD windowClass;  // kButtonClass or kStaticClass
  const char* text;  // the control's text; null for an icon
  UINT iconId;       // for an SS_ICON static: the icon resource shown; else 0
  short x, y, cx, cy;
  DWORD style;
};

// A dialog template: the window's own fields, its font and its controls in tab order.
struct DialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // the client area, in dialog units
  const char* caption;
  WORD pointSize;  // the dialog font (DS_SETFONT)
  WORD weight;     // 0: the font's normal weight
  bool italic;
  unsigned char charSet;
  const char* typeFace;
  std::span<const DialogItemTemplate> items;
};

struct StringResource {
  UINT id;
  const char* text;
};

// An icon resource: the icon file holding its images, as a path the layer can open (a Qt
// resource path such as ":/app/tolvane.ico").
struct IconResource {
  UINT id;
  const char* file;
};

// One entry of the version block's string table, for example {"InternalName", "Tolvane"}.
struct VersionString {
  const char* key;
  const char* value;
};

// The version block: its fixed part, one string table and its translation.
struct VersionResource {
  WORD fileVersion[4];
  WORD productVersion[4];
  DWORD fileFlagsMask;
  DWORD fileFlags;
  DWORD fileOS;
  DWORD fileType;
  DWORD fileSubtype;
  const char* stringTable;  // the table's language and code page in hex, e.g. "040904B0"
  std::span<const VersionString> strings;
  WORD language;
  WORD codePage;
};

// Every resource of a program.
struct ResourceTable {
  std::span<const DialogTemplate> dialogs;
  std::span<const StringResource> strings;
  std::span<const IconResource> icons;
  const VersionResource* version;
};
