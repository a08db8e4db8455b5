// UTF-8 inside the program, UTF-16 at every Win32 call: the conversions, and the form in which
// a path reaches the system.
#pragma once

#include <string>

// The UTF-16 text of UTF-8 text (null: empty). Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const char* text);
// The UTF-8 text of count UTF-16 units (all up to the NUL when count is -1).
std::string Utf8FromWide(const wchar_t* text, int count = -1);

// path as the file functions take it: UTF-16, and beyond the classic 260-character limit
// resolved to a full path under the "\\?\" prefix, which lifts that limit for every call.
std::wstring SystemPath(const char* path);
