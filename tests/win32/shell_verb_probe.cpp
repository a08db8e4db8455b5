// Does what Explorer does with a registered shell verb: takes the command line under KEY\command
// in HKEY_CLASSES_ROOT, puts the file's path in for %1 and starts it. Prints the command line,
// then the text of each message box the started program shows, each on a line of its own in
// UTF-8, and answers each box with OK. Exits with the program's exit status.
// Usage: shell_verb_probe KEY FILE   (exit 2 when the verb or its program cannot be had)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void PrintLine(const std::wstring& text) {
  const std::wstring line = text + L"\n";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), bytes,
                      nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

bool ReadCommand(const std::wstring& key, std::wstring& command) {
  const std::wstring commandKey = key + L"\\command";
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, commandKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return false;
  }
  command.resize(bytes / sizeof(wchar_t));
  if (RegGetValueW(HKEY_CLASSES_ROOT, commandKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                   command.data(), &bytes) != ERROR_SUCCESS) {
    return false;
  }
  command.resize(wcslen(command.c_str()));
  return true;
}

struct BoxSearch {
  DWORD process;
  HWND box;
};

// A message box is a dialog of class #32770 whose text is in its static control 0xFFFF.
BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM search) {
  auto* wanted = reinterpret_cast<BoxSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner != wanted->process || std::wstring(className) != L"#32770" ||
      !IsWindowVisible(window) || GetDlgItem(window, 0xFFFF) == nullptr) {
    return TRUE;
  }
  wanted->box = window;
  return FALSE;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: shell_verb_probe KEY FILE\n", stderr);
    return 2;
  }
  std::wstring command;
  if (!ReadCommand(argv[1], command)) {
    std::fputs("no command registered under that key\n", stderr);
    return 2;
  }
  PrintLine(command);
  const size_t placeholder = command.find(L"%1");
  if (placeholder != std::wstring::npos) command.replace(placeholder, 2, argv[2]);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    std::fprintf(stderr, "the command does not start: error %lu\n", GetLastError());
    return 2;
  }
  while (WaitForSingleObject(started.hProcess, 50) == WAIT_TIMEOUT) {
    BoxSearch search{started.dwProcessId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.box == nullptr) continue;
    PrintLine(TextOf(GetDlgItem(search.box, 0xFFFF)));
    SendMessageW(search.box, WM_COMMAND, IDOK, 0);
  }
  DWORD status = 2;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return static_cast<int>(status);
}
