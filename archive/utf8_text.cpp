// A strict UTF-8 check after the well-formed byte sequences of Unicode's table 3-7.
#include "archive/utf8_text.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence whose lead byte is lead, with the range its second byte must lie
// in (narrower than 80..BF where a wider one would allow an overlong form, a surrogate or a
// value past U+10FFFF); 0 for a byte that cannot start a sequence.
size_t SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

}  // namespace

bool IsAsciiText(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

bool IsUtf8Text(const char* text, size_t length) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    unsigned char low = 0;
    unsigned char high = 0;
    const size_t count = SequenceLength(bytes[i], low, high);
    if (count == 0 || length - i < count) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < count; ++k) {
      if (!IsContinuation(bytes[i + k])) return false;
    }
    i += count;
  }
  return true;
}
