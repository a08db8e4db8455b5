// A strict UTF-8 check after the well-formed byte sequences of Unicode's table 3-7, which the
// platform's Utf8SequenceLength knows.
#include "archive/utf8_text.h"

#include "platform/core/printable_text.h"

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
    const size_t count = Utf8SequenceLength(bytes + i, length - i);
    if (count == 0) return false;
    i += count;
  }
  return true;
}
