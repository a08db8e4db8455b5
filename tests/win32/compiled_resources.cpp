// Reads the program's compiled resources byte by byte, as the system lays them out.
#include "tests/win32/compiled_resources.h"

#include <cstring>
#include <stdexcept>

#include "platform/win32/wide_text.h"

// Fetches resources from the running module as raw bytes and decodes dialog templates, icon
// groups, icon files and the version block into plain structures. The bytes are copied into a
// string, and a Cursor walks that string from front to back, so the readers must take fields in
// exactly the order they are stored, including those whose values are dropped. The Cursor throws
// when a read would pass its end. Icon groups go back to ReadCompiledResource for each image,
// while the version block is read by recursion.
std::string ReadCompiledResource(LPCWSTR type, UINT id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw std::runtime_error("resource " + std::to_string(id) + " is missing");
  // The size is passed along because resource bytes may hold zeros, at which a string built from
  // the pointer alone would end.
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

namespace {

// Reads little-endian fields from the front of a resource's bytes.
class Cursor {
 public:
  // Keeps a reference, not a copy, so the string passed in must outlive the cursor.
  explicit Cursor(const std::string& bytes, size_t start = 0, size_t end = std::string::npos)
      : m_bytes(bytes), m_at(start), m_end(end == std::string::npos ? bytes.size() : end) {}

  size_t at() const { return m_at; }
  bool AtEnd() const { return m_at >= m_end; }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(m_bytes[m_at++]);
  }
  // The low byte is taken in a statement of its own because the operands of | have no fixed order
  // of evaluation. Bytes 34 12 give 0x1234.
  uint16_t Word() {
    const unsigned low = Byte();
    return static_cast<uint16_t>(low | (static_cast<unsigned>(Byte()) << 8));
  }
  DWORD Dword() {
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  // A NUL-terminated UTF-16 text.
  std::wstring Text() {
    std::wstring text;
    // Word throws at the end of the data, so a text without its terminator cannot run on.
    for (wchar_t unit = static_cast<wchar_t>(Word()); unit != 0;
         unit = static_cast<wchar_t>(Word()))
      text += unit;
    return text;
  }
  std::string Raw(size_t count) {
    Need(count);
    std::string raw = m_bytes.substr(m_at, count);
    m_at += count;
    return raw;
  }
  // Skips padding up to a multiple of four: 50 moves to 52, and 52 stays. At the end of the data
  // it stops without throwing.
  void AlignToDword(size_t base = 0) {
    while ((m_at - base) % 4 != 0 && m_at < m_end) ++m_at;
  }

 private:
  void Need(size_t count) const {
    if (m_at + count > m_end) throw std::runtime_error("resource data ends early");
  }
  const std::string& m_bytes;
  size_t m_at;
  size_t m_end;
};

// A name or number field of a template: none, a resource number after 0xFFFF, or a text.
struct NameOrNumber {
  bool present = false;
  uint16_t number = 0;
  std::string text;
};

// Takes one word when the field is absent, two for a number, or the whole text with its
// terminator. Number and text are never both filled, so a class given by text leaves number 0.
NameOrNumber ReadNameOrNumber(Cursor& cursor) {
  NameOrNumber field;
  const uint16_t first = cursor.Word();
  if (first == 0) return field;
  field.present = true;
  if (first == 0xFFFF) {
    field.number = cursor.Word();
    return field;
  }
  // The word already read is the text's first character and must be put back in front of the rest.
  std::wstring text(1, static_cast<wchar_t>(first));
  text += cursor.Text();
  field.text = Utf8FromWide(text.c_str());
  return field;
}

CompiledDialogItem ReadItem(Cursor& cursor, bool extended) {
  cursor.AlignToDword();
  CompiledDialogItem item{};
  // The two forms store style and extended style in opposite order, and the extended one has a
  // help context before them.
  if (extended) {
    cursor.Dword();  // help context
    item.exStyle = cursor.Dword();
    item.style = cursor.Dword();
  } else {
    item.style = cursor.Dword();
    item.exStyle = cursor.Dword();
  }
  item.x = cursor.Short();
  item.y = cursor.Short();
  item.cx = cursor.Short();
  item.cy = cursor.Short();
  // Both forms yield -1 for an identifier with all bits set: 0xFFFF goes through short, 0xFFFFFFFF
  // through int.
  item.id = extended ? static_cast<int>(cursor.Dword()) : static_cast<short>(cursor.Word());
  const NameOrNumber windowClass = ReadNameOrNumber(cursor);
  item.classAtom = windowClass.number;
  const NameOrNumber title = ReadNameOrNumber(cursor);
  item.text = title.text;
  item.textResource = title.number;
  cursor.Raw(cursor.Word());  // creation data
  return item;
}

}  // namespace

CompiledDialog ReadCompiledDialog(UINT id) {
  const std::string bytes = ReadCompiledResource(RT_DIALOG, id);
  Cursor cursor(bytes);
  CompiledDialog dialog{};
  // The second word tells the forms apart. In the extended form it is the signature 0xFFFF; in the
  // classic form it is the high half of the style, so a style of 0x80C80080 has C8 80 there.
  dialog.extended = bytes.size() >= 4 && bytes[2] == '\xFF' && bytes[3] == '\xFF';
  if (dialog.extended) {
    cursor.Word();   // version
    cursor.Word();   // signature
    cursor.Dword();  // help context
    dialog.exStyle = cursor.Dword();
    dialog.style = cursor.Dword();
  } else {
    dialog.style = cursor.Dword();
    dialog.exStyle = cursor.Dword();
  }
  const uint16_t count = cursor.Word();
  dialog.x = cursor.Short();
  dialog.y = cursor.Short();
  dialog.cx = cursor.Short();
  dialog.cy = cursor.Short();
  dialog.hasMenu = ReadNameOrNumber(cursor).present;
  dialog.hasClass = ReadNameOrNumber(cursor).present;
  dialog.caption = Utf8FromWide(cursor.Text().c_str());
  // The font fields are stored only when this style bit is set; reading them regardless would
  // consume the first item's bytes.
  if ((dialog.style & DS_SETFONT) != 0) {
    dialog.pointSize = cursor.Word();
    if (dialog.extended) {
      dialog.weight = cursor.Word();
      dialog.italic = cursor.Byte() != 0;
      dialog.charSet = cursor.Byte();
    }
    dialog.typeFace = Utf8FromWide(cursor.Text().c_str());
  }
  for (uint16_t i = 0; i < count; ++i) dialog.items.push_back(ReadItem(cursor, dialog.extended));
  return dialog;
}

namespace {

// The header of an icon group or icon file: the number of images, each of whose entries
// begins with the fields that ReadImageEntry reads.
std::vector<CompiledIconImage> ReadIconHeader(Cursor& cursor) {
  cursor.Word();  // reserved
  if (cursor.Word() != 1) throw std::runtime_error("not an icon");
  // Sizes the list from the stored count with zeroed images, which the callers then fill in order.
  return std::vector<CompiledIconImage>(cursor.Word());
}

// The fields an icon group's entry shares with an icon file's, up to its size.
DWORD ReadImageEntry(Cursor& cursor, CompiledIconImage& image) {
  // Each side is one byte, so a side of 256 pixels is stored as 0 and stays 0 here.
  image.width = cursor.Byte();
  image.height = cursor.Byte();
  image.colorCount = cursor.Byte();
  cursor.Byte();  // reserved
  cursor.Word();  // planes
  image.bitCount = cursor.Word();
  return cursor.Dword();
}

}  // namespace

std::vector<CompiledIconImage> ReadCompiledIcon(UINT id) {
  const std::string group = ReadCompiledResource(RT_GROUP_ICON, id);
  Cursor cursor(group);
  std::vector<CompiledIconImage> images = ReadIconHeader(cursor);
  for (CompiledIconImage& image : images) {
    ReadImageEntry(cursor, image);
    // A group's entry ends with the WORD identifier of its RT_ICON resource, where a file's entry
    // has a DWORD offset, so entries are 14 bytes here and 16 in a file.
    image.bytes = ReadCompiledResource(RT_ICON, cursor.Word());
  }
  return images;
}

std::vector<CompiledIconImage> ParseIconFile(const std::string& file) {
  Cursor cursor(file);
  std::vector<CompiledIconImage> images = ReadIconHeader(cursor);
  for (CompiledIconImage& image : images) {
    const DWORD size = ReadImageEntry(cursor, image);
    const DWORD offset = cursor.Dword();
    if (offset + size > file.size()) throw std::runtime_error("icon image past the file's end");
    image.bytes = file.substr(offset, size);
  }
  return images;
}

namespace {

// One node: length, value length, type (1: text, counted in characters), key, value,
// children, each aligned to four bytes from the block's start.
VersionNode ReadVersionNode(const std::string& bytes, size_t start) {
  Cursor cursor(bytes, start);
  const uint16_t length = cursor.Word();
  // The three header words alone take 6 bytes. This minimum also makes the loop over the children
  // advance with each child.
  if (length < 6 || start + length > bytes.size()) throw std::runtime_error("bad version node");
  const size_t end = start + length;
  const uint16_t valueLength = cursor.Word();
  VersionNode node;
  node.isText = cursor.Word() == 1;
  node.key = Utf8FromWide(cursor.Text().c_str());
  cursor.AlignToDword();
  if (valueLength != 0) {
    if (node.isText) {
      const std::string raw = cursor.Raw(valueLength * 2u);
      std::wstring text(valueLength, L'\0');
      std::memcpy(text.data(), raw.data(), raw.size());
      // The stored length may count the terminator; converting from c_str() ends the text at the
      // first NUL.
      node.text = Utf8FromWide(text.c_str());
    } else {
      node.bytes = cursor.Raw(valueLength);
    }
  }
  // Aligning both before the first child and after each one finds the next start. With a block end
  // of 50, the cursor moves on to 52 and the loop stops.
  for (cursor.AlignToDword(); cursor.at() < end; cursor.AlignToDword()) {
    VersionNode child = ReadVersionNode(bytes, cursor.at());
    // The child's node does not carry its length, so it is read again from the child's first two
    // bytes to step over the whole block, nested children included.
    const size_t childLength =
        static_cast<uint8_t>(bytes[cursor.at()]) |
        (static_cast<size_t>(static_cast<uint8_t>(bytes[cursor.at() + 1])) << 8);
    node.children.push_back(std::move(child));
    cursor.Raw(childLength);
  }
  return node;
}

}  // namespace

VersionNode ReadCompiledVersion() {
  // The temporary string lives until the whole call has returned, which the cursors' references
  // rely on.
  return ReadVersionNode(ReadCompiledResource(RT_VERSION, 1), 0);
}
