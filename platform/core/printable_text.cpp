// UTF-8 sequences after Unicode's table 3-7, and names escaped for messages.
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
    const size_t count = Utf8SequenceLength(bytes + i, text.size() - i);
    if (count == 0 || bytes[i] < 0x20 || bytes[i] == 0x7F) {
      printable += "\\x";
      printable += kDigits[bytes[i] >> 4];
      printable += kDigits[bytes[i] & 0x0F];
    } else {
      printable.append(text, i, count);
      i += count;
      continue;
    }
    ++i;
  }
  return printable;
}
