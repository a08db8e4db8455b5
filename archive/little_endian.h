// Multi-byte fields stored least significant byte first, as every record of the format has them.
#pragma once

#include <cstdint>

// Stores the width low bytes of value at bytes, least significant first.
inline void StoreLittleEndian(unsigned char* bytes, uint64_t value, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i, value >>= 8) bytes[i] = static_cast<unsigned char>(value);
}
