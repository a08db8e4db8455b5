// The resources compiled into the running program, read back from its module and parsed field
// by field: dialog templates (classic and extended form), the icon group and its images, and
// the version block's tree.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The bytes of resource id of type. Throws std::runtime_error when it is missing.
std::string ReadCompiledResource(LPCWSTR type, UINT id);

struct CompiledDialogItem {
  int id;                 // the WORD (classic) or DWORD (extended) identifier, sign-extended
  uint16_t classAtom;     // the predefined class's atom; 0 when the class is named by text
  std::string text;       // the control's text in UTF-8; empty when given by number
  uint16_t textResource;  // the resource number given for the text (an icon's); else 0
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
};

struct CompiledDialog {
  bool extended;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  bool hasMenu;
  bool hasClass;
  std::string caption;
  uint16_t pointSize;
  uint16_t weight;  // extended form only
  bool italic;      // extended form only
  uint8_t charSet;  // extended form only
  std::string typeFace;
  std::vector<CompiledDialogItem> items;
};

// The template of dialog resource id. Throws std::runtime_error when it is missing or damaged.
CompiledDialog ReadCompiledDialog(UINT id);

struct CompiledIconImage {
  int width;
  int height;
  int colorCount;
  int bitCount;
  std::string bytes;  // the image's bitmap data, as an icon file holds it
};

// The images of icon group id, each with the bytes of its RT_ICON resource. Throws
// std::runtime_error when the group is missing.
std::vector<CompiledIconImage> ReadCompiledIcon(UINT id);
// The images of an icon file's bytes. Throws std::runtime_error when they are not one.
std::vector<CompiledIconImage> ParseIconFile(const std::string& file);

// A node of the version block: its key, its value as text (for text nodes) or raw bytes, and
// its children in order.
struct VersionNode {
  std::string key;
  bool isText;
  std::string text;
  std::string bytes;
  std::vector<VersionNode> children;
};

// The whole version block of the module. Throws std::runtime_error when it is missing or damaged.
VersionNode ReadCompiledVersion();
