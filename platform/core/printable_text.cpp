// UTF-8 sequences after Unicode's table 3-7, and texts escaped for a terminal or a box.
#include "platform/core/printable_text.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence whose lead byte is lead, with the range its second byte must lie
// in (narrower than 80..BF where a wider one would allow an overlong form, a surrogate or a
// value past U+10FFFF); 0 for a byte that cannot start a sequence.
size_t LengthForLead(unsigned char lead, unsigned char& low, unsigned char& high) {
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

// The code point of the well-formed sequence of count bytes at text.
char32_t CodePoint(const unsigned char* text, size_t count) {
  static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = text[0] & kLeadBits[count];
  for (size_t k = 1; k < count; ++k) value = (value << 6) | (text[k] & 0x3F);
  return value;
}

// TRUE for a character that is a control, moves the text around it or breaks the line.
bool IsShownEscaped(char32_t value) {
  return value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x061C || value == 0x200E ||
         value == 0x200F || value == 0x2028 || value == 0x2029 ||
         (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069);
}

}  // namespace

size_t Utf8SequenceLength(const unsigned char* text, size_t length) {
  if (length == 0) return 0;
  if (text[0] < 0x80) return 1;
  unsigned char low = 0;
  unsigned char high = 0;
  const size_t count = LengthForLead(text[0], low, high);
  if (count == 0 || length < count || text[1] < low || text[1] > high) return 0;
  for (size_t k = 2; k < count; ++k) {
    if (!IsContinuation(text[k])) return 0;
  }
  return count;
}

std::string PrintableText(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string printable;
  printable.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t count = Utf8SequenceLength(bytes + i, text.size() - i);
    if (count != 0 && !IsShownEscaped(CodePoint(bytes + i, count))) {
      printable.append(text, i, count);
      i += count;
      continue;
    }
    // A malformed byte is escaped alone: the next one may start a good sequence.
    for (count = count == 0 ? 1 : count; count > 0; --count, ++i) {
      printable += "\\x";
      printable += kDigits[bytes[i] >> 4];
      printable += kDigits[bytes[i] & 0x0F];
    }
  }
  return printable;
}
