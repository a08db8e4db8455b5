// Which of the encodings an archive offers gives an entry's name.
#include "archive/entry_name.h"

#include "archive/code_page_437.h"
#include "archive/extra_field.h"
#include "archive/unicode_path_field.h"
#include "archive/utf8_text.h"
#include "archive/zip_format.h"

std::string EntryNameText(const char* stored, size_t storedLength, uint32_t flag,
                          uint32_t versionMadeBy, const unsigned char* extra,
                          uint32_t extraLength) {
  std::string name;
  ExtraRecord unicodePath;
  // A record that is found but refused by UnicodePathName leaves fromField false, and the name
  // then comes from the stored bytes.
  const bool fromField =
      FindExtraRecord(extra, extraLength, zip_format::kExtraUnicodePath, &unicodePath) &&
      UnicodePathName(unicodePath.data, unicodePath.length, stored, storedLength, &name);
  if (!fromField) {
    // The high byte of versionMadeBy is the host: 0x031E gives 3, Unix. ASCII bytes mean the same
    // in either encoding, so they need no conversion.
    const bool asStored = (flag & zip_format::kFlagUtf8Name) != 0 ||
                          (versionMadeBy >> 8) == zip_format::kHostUnix ||
                          IsAsciiText(stored, storedLength);
    name = asStored ? std::string(stored, storedLength) : Utf8FromCodePage437(stored, storedLength);
  }
  // Runs after the choice above, so it cuts names from all three sources alike.
  const size_t end = name.find('\0');
  if (end != std::string::npos) name.resize(end);
  return name;
}
