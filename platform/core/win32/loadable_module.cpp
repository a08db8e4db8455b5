// The executable's folder and module loading over the Win32 loader.
#include "platform/core/loadable_module.h"

#include <vector>

#include "platform/core/path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

CString ExecutableFolder() {
  // The buffer grows until the name fits: long paths have no fixed limit.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return CString();
    if (length < buffer.size()) {
      return FolderOf(CString(Utf8FromWide(buffer.data(), static_cast<int>(length))));
    }
    buffer.resize(buffer.size() * 2);
  }
}

void* LoadModuleSymbol(const char* path, const char* symbol, std::string& error) {
  HMODULE module = LoadLibraryW(SystemPath(path).c_str());
  if (module == nullptr) {
    error = "the module cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  void* address = reinterpret_cast<void*>(GetProcAddress(module, symbol));
  if (address == nullptr) error = "the module lacks its entry point";
  return address;
}
