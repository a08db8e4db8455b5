// Code page 437, the IBM PC's character set, in which the format reads every name stored
// without the UTF-8 flag.
#pragma once

#include <cstddef>
#include <string>

// The UTF-8 text of the length bytes at bytes read as code page 437: bytes below 0x80 are
// ASCII and stay as they are, each byte from 0x80 up becomes the character the code page gives
// it. Raises nothing but std::bad_alloc.
std::string Utf8FromCodePage437(const char* bytes, size_t length);
