// Names as messages may show them: a name that came from an archive or the file system may hold
// bytes that a terminal takes as commands and that no display can show.
#pragma once

#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence (Unicode's table 3-7: no overlong form, no
// surrogate, nothing past U+10FFFF) at the start of the length bytes at text; 0 when they do
// not start with one. A byte below 0x80 is a sequence of 1.
size_t Utf8SequenceLength(const unsigned char* text, size_t length);

// text with every byte that a display cannot show as it is, or that changes how the rest is
// shown, written as \xHH (two lower-case hexadecimal digits): the C0 controls (below 0x20),
// DEL (0x7F), the C1 controls U+0080 to U+009F (their UTF-8 forms; a raw byte 0x80 to 0x9F
// is not UTF-8), every byte that is not part of well-formed UTF-8, the bidirectional formatting
// characters (the marks U+061C, U+200E and U+200F, the embeddings and overrides U+202A to
// U+202E, the isolates U+2066 to U+2069) and the line and paragraph separators U+2028 and
// U+2029. Each byte of such a character is written so. Every other byte stays, so that the
// result holds no control, reads in the order it is stored, and keeps to one line; it is
// printable ASCII where it was changed, so escaping it again changes nothing.
std::string PrintableText(const std::string& text);
