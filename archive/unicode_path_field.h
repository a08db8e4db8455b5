// The Info-ZIP Unicode Path extra field, through which peer tools find the UTF-8 form of an
// entry name that an archive made by host 0 (MS-DOS) would otherwise not declare as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/narrow_string.h"

// The whole extra field record for name: header ID 0x7075, data size, version 1, the CRC-32 of
// name as stored in the header, then name itself as its UTF-8 form. Empty when name is ASCII,
// which every tool reads alike, or when it is not well-formed UTF-8 and so has no UTF-8 form to
// announce. Raises nothing.
std::string UnicodePathField(const CString& name);

// The UTF-8 name of a Unicode Path record's data (length bytes at data) for the storedLength
// bytes of name at storedName: answers TRUE with the name in *name when the record is version
// 1, holds the CRC-32 of the stored name (so it was written for this name and not left behind
// by a tool that renamed the entry) and well-formed UTF-8; FALSE otherwise. Raises nothing but
// std::bad_alloc.
bool UnicodePathName(const unsigned char* data, uint32_t length, const char* storedName,
                     size_t storedLength, std::string* name);
