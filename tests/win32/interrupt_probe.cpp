// Interrupts a long zip of tolvane.exe with Ctrl-C in the console both share, then says what the
// zip left in its folder: nothing but the source may be there.
// Usage: interrupt_probe TOLVANE_EXE FOLDER SOURCE   (from a console; exit 0 when nothing is left)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool HoldsTemporaryFile(const std::wstring& folder) {
  for (const std::wstring& name : Names(folder)) {
    if (name.rfind(L".tolvane-", 0) == 0) return true;
  }
  return false;
}

// The probe stays: Ctrl-C goes to every process of the console, and only the zip is to end.
BOOL WINAPI KeepProbe(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: interrupt_probe TOLVANE_EXE FOLDER SOURCE\n", stderr);
    return 2;
  }
  const std::wstring folder = argv[2];
  SetConsoleCtrlHandler(KeepProbe, TRUE);
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" zip \"" + argv[3] + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION zip{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &zip)) {
    std::fprintf(stderr, "cannot start tolvane.exe: error %lu\n", GetLastError());
    return 2;
  }
  bool seen = false;
  for (int wait = 0; wait < 60000 && !seen; ++wait) {
    seen = HoldsTemporaryFile(folder);
    if (!seen && WaitForSingleObject(zip.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  if (!seen) {
    std::fputs("the zip ended before its temporary file was seen: make the source larger\n",
               stderr);
    return 2;
  }
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "Ctrl-C could not be sent: error %lu\n", GetLastError());
    return 2;
  }
  if (WaitForSingleObject(zip.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(zip.hProcess, 9);
    std::fputs("tolvane.exe did not end on Ctrl-C\n", stderr);
    return 1;
  }
  DWORD status = 0;
  GetExitCodeProcess(zip.hProcess, &status);
  int left = 0;
  for (const std::wstring& name : Names(folder)) {
    if (name == argv[3]) continue;
    std::fprintf(stderr, "left behind: %ls\n", name.c_str());
    ++left;
  }
  std::printf("tolvane.exe ended with status 0x%lx on Ctrl-C; %d files left\n", status, left);
  return left == 0 ? 0 : 1;
}
