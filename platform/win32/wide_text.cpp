// UTF-8 and UTF-16 conversions through the system's own code-page functions.
#include "platform/win32/wide_text.h"

#include <vector>

#include "platform/win32/windows_api.h"

// Converts in two passes: the first call measures, the second fills a string of exactly that size.
// A length of -1 makes the system count the closing NUL too, so it is cut off afterwards: "abc"
// measures 4 and ends as 3. Null, empty or unmeasurable text gives an empty string. SystemPath
// builds on this conversion and prefixes only long paths.
std::wstring WideFromUtf8(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), count);
  wide.resize(static_cast<size_t>(count - 1));
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, int count) {
  if (text == nullptr || count == 0 || (count < 0 && *text == L'\0')) return std::string();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, count, narrow.data(), bytes, nullptr, nullptr);
  // Only a negative count has the NUL among the bytes; with an explicit count the last byte
  // belongs to the text.
  if (count < 0) narrow.resize(static_cast<size_t>(bytes - 1));
  return narrow;
}

namespace {

// Folders take names up to 248 characters, files up to 260, the NUL included; a path that
// comes near either goes through the prefix.
constexpr size_t kClassicLimit = 240;

}  // namespace

std::wstring SystemPath(const char* path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.size() < kClassicLimit || wide.starts_with(L"\\\\?\\")) return wide;
  // With no buffer the answer includes the NUL; on success the second call's does not, so a length
  // of needed or more means the path did not fit.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::vector<wchar_t> full(needed);
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  std::wstring resolved(full.data(), length);
  // A share swaps its two leading backslashes for the UNC form: \\server\share\x becomes
  // \\?\UNC\server\share\x.
  if (resolved.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + resolved.substr(2);
  return L"\\\\?\\" + resolved;
}
