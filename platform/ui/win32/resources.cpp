// The program's compiled resources on Win32: its strings and its version block.
#include "platform/ui/resources.h"

#include <map>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace {

// The version block of the program's module, copied out of the resource, as VerQueryValueW
// wants a block it may write into; empty when there is none.
std::vector<BYTE> VersionBlock() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr) return {};
  return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

// The string of key in the block's first translation's string table, or null.
const wchar_t* QueryVersionString(std::vector<BYTE>& block, const char* key) {
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &size) ||
      size < sizeof(Translation)) {
    return nullptr;
  }
  wchar_t table[9];
  swprintf(table, 9, L"%04X%04X", translation->language, translation->codePage);
  const std::wstring path = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + WideFromUtf8(key);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &size)) {
    return nullptr;
  }
  return size == 0 ? L"" : value;
}

}  // namespace

CString AfxLoadString(UINT id) {
  // With a length of 0, LoadStringW answers a pointer to the resource's own text.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? CString(Utf8FromWide(text, length)) : CString();
}

const char* detail::FindVersionString(const char* key) {
  // Each key's answer is kept, so the pointer stays valid until the program ends.
  static std::map<std::string, std::string> found;
  if (auto known = found.find(key); known != found.end()) return known->second.c_str();
  std::vector<BYTE> block = VersionBlock();
  const wchar_t* value = block.empty() ? nullptr : QueryVersionString(block, key);
  if (value == nullptr) return nullptr;
  return found.emplace(key, Utf8FromWide(value)).first->second.c_str();
}
