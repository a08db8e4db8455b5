// Interrupts a long zip or unzip of tolvane.exe with Ctrl-C in the console both share once its
// temporary file is there.
// Then waits for the command to end and says how it ended; interrupt_test.sh looks at what the
// command left.
// Usage: interrupt_probe TOLVANE_EXE FOLDER ARGUMENT...   (from a console)
// Exit 0 when the command ended with STATUS_CONTROL_C_EXIT, 1 when it ended otherwise, 2 when
// the probe could not do its part.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool HoldsTemporaryFile(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\.tolvane-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The probe stays: Ctrl-C goes to every process of the console, and only the command is to end.
BOOL WINAPI KeepProbe(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: interrupt_probe TOLVANE_EXE FOLDER ARGUMENT...\n", stderr);
    return 2;
  }
  const std::wstring folder = argv[2];
  SetConsoleCtrlHandler(KeepProbe, TRUE);
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int argument = 3; argument < argc; ++argument) {
    command += L" \"" + std::wstring(argv[argument]) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &child)) {
    std::fprintf(stderr, "cannot start tolvane.exe: error %lu\n", GetLastError());
    return 2;
  }
  bool seen = false;
  for (int wait = 0; wait < 60000 && !seen; ++wait) {
    seen = HoldsTemporaryFile(folder);
    if (!seen && WaitForSingleObject(child.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  if (!seen) {
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    std::fprintf(stderr, "the command ended with status 0x%lx before its temporary file was seen\n",
                 status);
    return 2;
  }
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "Ctrl-C could not be sent: error %lu\n", GetLastError());
    return 2;
  }
  if (WaitForSingleObject(child.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 9);
    std::fputs("tolvane.exe did not end on Ctrl-C\n", stderr);
    return 1;
  }
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  std::printf("tolvane.exe ended with status 0x%lx\n", status);
  return status == static_cast<DWORD>(STATUS_CONTROL_C_EXIT) ? 0 : 1;
}
