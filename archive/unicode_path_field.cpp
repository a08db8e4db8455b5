// The Unicode Path extra field record.
#include "archive/unicode_path_field.h"

#include <zlib.h>

#include <cstdint>

#include "archive/little_endian.h"
#include "archive/utf8_text.h"
#include "archive/zip_format.h"

namespace {

// Stores the low count bytes of value, lowest first, so the ID 0x7075 in a two-byte field becomes
// 75 70. The local buffer limits count to kLongFieldWidth.
void AppendLittleEndian(std::string& bytes, uint32_t value, int count) {
  unsigned char field[zip_format::kLongFieldWidth];
  StoreLittleEndian(field, value, static_cast<uint32_t>(count));
  bytes.append(reinterpret_cast<const char*>(field), static_cast<size_t>(count));
}

}  // namespace

std::string UnicodePathField(const CString& name) {
  const size_t length = static_cast<size_t>(name.GetLength());
  // IsUtf8Text accepts ASCII too, so ASCII needs its own test; an empty name passes as ASCII and
  // gets no record.
  if (IsAsciiText(name, length) || !IsUtf8Text(name, length)) return std::string();
  // The name is stored unchanged, so the CRC-32 of the header's name is that of these bytes.
  const uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(static_cast<const char*>(name)),
                                  static_cast<uInt>(length)));
  std::string field;
  AppendLittleEndian(field, zip_format::kExtraUnicodePath, zip_format::kShortFieldWidth);
  // The data size covers the version byte and CRC-32 as well as the name, but not the ID and size
  // fields themselves: a 6-byte name gives 5 + 6 = 11.
  AppendLittleEndian(field, zip_format::kUnicodePathLead + static_cast<uint32_t>(length),
                     zip_format::kShortFieldWidth);
  field += static_cast<char>(zip_format::kUnicodePathVersion);
  AppendLittleEndian(field, crc, zip_format::kLongFieldWidth);
  field += name.str();
  return field;
}

bool UnicodePathName(const unsigned char* data, uint32_t length, const char* storedName,
                     size_t storedLength, std::string* name) {
  // The length test must come first: it guards the read of data[0] and keeps the subtraction for
  // textLength from wrapping.
  if (length < zip_format::kUnicodePathLead || data[0] != zip_format::kUnicodePathVersion) {
    return false;
  }
  const uint64_t crc = LoadLittleEndian(data + 1, zip_format::kLongFieldWidth);
  const char* text = reinterpret_cast<const char*>(data + zip_format::kUnicodePathLead);
  const size_t textLength = length - zip_format::kUnicodePathLead;
  const uLong storedCrc =
      crc32(0, reinterpret_cast<const Bytef*>(storedName), static_cast<uInt>(storedLength));
  // The CRC-32 is checked against the header's name, not against text, because the two may differ
  // in encoding. *name stays untouched on failure.
  if (crc != storedCrc || !IsUtf8Text(text, textLength)) return false;
  name->assign(text, textLength);
  return true;
}
