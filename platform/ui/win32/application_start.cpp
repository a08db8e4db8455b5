// The program's start on Win32: the common controls, the start-up hook and the message loop.
#include <string>

#include "platform/ui/executable_stem.h"
#include "platform/ui/win_app.h"
#include "platform/win32/wide_text.h"

std::string detail::ExecutableStem() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return "application";
  path.resize(length);
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot != 0) name.resize(dot);
  return Utf8FromWide(name.c_str());
}

int CWinApp::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ExitInstance();
}

int AfxWinMain(int /*argc*/, char** /*argv*/) {
  // The controls of version 6, which the manifest asks for, are registered here.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
