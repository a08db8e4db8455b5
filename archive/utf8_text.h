// Tells whether a byte string is UTF-8, for the entry names whose encoding an archive announces.
#pragma once

#include <cstddef>

// TRUE when every byte of the length bytes at text is below 0x80 (an empty text included).
// Raises nothing.
bool IsAsciiText(const char* text, size_t length);

// TRUE when the length bytes at text are well-formed UTF-8: each character in its shortest
// form, no surrogate halves (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut short.
// ASCII text is UTF-8. Raises nothing.
bool IsUtf8Text(const char* text, size_t length);
