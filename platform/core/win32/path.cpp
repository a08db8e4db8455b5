// Windows paths: resolution by the system's own rules, both separators, names compared without
// regard to letter case as NTFS compares them, and the names Windows would misread.
#include "platform/core/path.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_exception.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR unit);

namespace {

// The longest path the file functions take under the "\\?\" prefix, and the longest name.
constexpr size_t kLongestPath = 32767;
constexpr size_t kLongestName = 255;

bool HasOverlongComponent(const std::wstring& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t stop = path.find_first_of(L"\\/", start);
    if (stop == std::wstring::npos) stop = path.size();
    if (stop - start > kLongestName) return true;
    start = stop + 1;
  }
  return false;
}

// The length of the drive ("C:") or UNC share ("\\server\share") that begins path, or 0.
int DriveLength(const CString& path) {
  const std::string& text = path.str();
  if (text.size() >= 2 && text[1] == ':') return 2;
  if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) {
    // \\server\share: the drive ends before the separator that follows the share.
    const size_t server = text.find_first_of("/\\", 2);
    if (server == std::string::npos) return static_cast<int>(text.size());
    const size_t share = text.find_first_of("/\\", server + 1);
    return static_cast<int>(share == std::string::npos ? text.size() : share);
  }
  return 0;
}

std::wstring WithBackslashes(const CString& path) {
  std::wstring wide = WideFromUtf8(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

bool EqualIgnoringCase(const wchar_t* a, const wchar_t* b, size_t length) {
  return CompareStringOrdinal(a, static_cast<int>(length), b, static_cast<int>(length), TRUE) ==
         CSTR_EQUAL;
}

// A device that every folder holds: the part of a name before its first '.' (trailing spaces
// left out) that is one of these names is the device, whatever the extension.
bool IsReservedDeviceName(std::string_view part) {
  std::string base(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& ch : base) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  // COM1-COM9 and LPT1-LPT9, and the superscript digits 1, 2 and 3 that Windows counts too.
  const std::string_view number(base.data() + 3, base.size() - 3);
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsForbiddenCharacter(char ch) {
  const unsigned char byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || std::string_view("<>\"|?*:").find(ch) != std::string_view::npos;
}

}  // namespace

bool TryFullPath(const char* path, CString& fullPath) {
  if (path == nullptr || *path == '\0') return false;
  const std::wstring wide = WideFromUtf8(path);
  if (HasOverlongComponent(wide)) return false;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0 || needed > kLongestPath) return false;
  std::vector<wchar_t> buffer(needed);
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, buffer.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  fullPath = CString(Utf8FromWide(buffer.data(), static_cast<int>(length)));
  return true;
}

CString FullPath(const char* path) {
  CString fullPath;
  if (!TryFullPath(path, fullPath)) {
    throw new CFileException(CFileException::badPath, ERROR_FILENAME_EXCED_RANGE, path);
  }
  return fullPath;
}

void SplitPath(const char* path, CString* drive, CString* folder) {
  const CString text(path);
  const int driveLength = DriveLength(text);
  if (drive != nullptr) *drive = text.Left(driveLength);
  if (folder != nullptr) {
    const int last = FindLastSeparator(text);
    *folder = last < driveLength ? CString() : text.Left(last + 1).Mid(driveLength);
  }
}

bool IsPathSeparator(char ch) { return ch == '/' || ch == '\\'; }

int FindLastSeparator(const CString& path) {
  const size_t found = path.str().find_last_of("/\\");
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

int FindSeparator(const CString& path, int start) {
  if (start < 0) return -1;
  const size_t found = path.str().find_first_of("/\\", static_cast<size_t>(start));
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

bool SamePath(const CString& a, const CString& b) {
  const std::wstring first = WithBackslashes(a);
  const std::wstring second = WithBackslashes(b);
  return first.size() == second.size() &&
         EqualIgnoringCase(first.c_str(), second.c_str(), first.size());
}

CString PathComparisonKey(const CString& path) {
  // The system's upper case of each UTF-16 unit, the table CompareStringOrdinal and NTFS go by
  // (not the ASCII letters alone, nor a language's rules: "ß" stays apart from "SS").
  std::wstring wide = WithBackslashes(path);
  for (wchar_t& unit : wide) unit = RtlUpcaseUnicodeChar(unit);
  return CString(Utf8FromWide(wide.data(), static_cast<int>(wide.size())));
}

bool PathStartsWith(const CString& path, const CString& prefix) {
  const std::wstring whole = WithBackslashes(path);
  const std::wstring start = WithBackslashes(prefix);
  return start.size() <= whole.size() &&
         EqualIgnoringCase(whole.c_str(), start.c_str(), start.size());
}

bool IsNameMisreadBySystem(const CString& name) {
  const std::string& text = name.str();
  // "\\server\share\x" or "//server/x": a UNC prefix; "C:x" is caught by its ':'.
  if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) return true;
  if (std::any_of(text.begin(), text.end(), IsForbiddenCharacter)) return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t stop = text.find_first_of("/\\", start);
    if (stop == std::string::npos) stop = text.size();
    const std::string_view part(text.data() + start, stop - start);
    const bool relative = part == "." || part == "..";
    if (!part.empty() && !relative && (part.back() == '.' || part.back() == ' ')) return true;
    if (!relative && IsReservedDeviceName(part)) return true;
    start = stop + 1;
  }
  return false;
}
