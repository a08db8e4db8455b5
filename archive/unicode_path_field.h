// The Info-ZIP Unicode Path extra field, through which peer tools find the UTF-8 form of an
// entry name that an archive made by host 0 (MS-DOS) would otherwise not declare as UTF-8.
#pragma once

#include <string>

#include "platform/core/narrow_string.h"

// The whole extra field record for name: header ID 0x7075, data size, version 1, the CRC-32 of
// name as stored in the header, then name itself as its UTF-8 form. Empty when name is ASCII,
// which every tool reads alike, or when it is not well-formed UTF-8 and so has no UTF-8 form to
// announce. Raises nothing.
std::string UnicodePathField(const CString& name);
