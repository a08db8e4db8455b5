// The names by which the format's compression methods are known, for messages that refuse
// an entry this library cannot decompress.
#pragma once

#include <cstdint>

// The common name of compression method method (for example "BZip2" for 12, "LZMA" for 14),
// or null when the format gives it none. Raises nothing.
const char* CompressionMethodName(uint32_t method);
