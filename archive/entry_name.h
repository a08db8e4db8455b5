// An entry's name as text, from the bytes the archive stores and how it says they are encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The name of an entry whose header holds the storedLength bytes at stored, the general
// purpose bit flag flag, the version made by versionMadeBy and the extraLength bytes of extra
// field at extra: the UTF-8 name of a valid Unicode Path record among the extra field's records
// (UnicodePathName); else the stored bytes as they are when bit 11 says they are UTF-8, when
// they are all ASCII, or when a Unix host made the entry (Unix tools store the file system's
// own bytes, UTF-8 names without the flag among them, and Unix peers give them back as they
// are); else the stored bytes read as code page 437, converted to UTF-8. The name ends at its
// first NUL, as every path does. Raises nothing but std::bad_alloc.
std::string EntryNameText(const char* stored, size_t storedLength, uint32_t flag,
                          uint32_t versionMadeBy, const unsigned char* extra, uint32_t extraLength);
