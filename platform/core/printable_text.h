// Names as messages may show them: a name that came from an archive or the file system may hold
// bytes that a terminal takes as commands and that no display can show.
#pragma once

#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence (Unicode's table 3-7: no overlong form, no
// surrogate, nothing past U+10FFFF) at the start of the length bytes at text; 0 when they do
// not start with one. A byte below 0x80 is a sequence of 1.
size_t Utf8SequenceLength(const unsigned char* text, size_t length);

// text with every byte below 0x20, 0x7F and every byte that is not part of well-formed UTF-8
// written as \xHH (two lower-case hexadecimal digits), so that the result holds no control
// character and nothing a display cannot show. Every other byte stays.
std::string PrintableText(const std::string& text);
