// Wine's way to the host: wine_get_unix_file_name for paths, CreateProcessW on a Unix program.
#include "tests/support/win32/host_shell.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace {

using UnixFileName = char* (*)(const wchar_t*);

UnixFileName HostNameFunction() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel == nullptr ? nullptr
                           : reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
                                 GetProcAddress(kernel, "wine_get_unix_file_name")));
}

}  // namespace

bool HasUnixHost() { return HostNameFunction() != nullptr; }

std::string HostPathOf(const std::string& path) {
  const UnixFileName hostName = HostNameFunction();
  char* name = hostName != nullptr ? hostName(WideFromUtf8(path.c_str()).c_str()) : nullptr;
  if (name == nullptr) throw std::runtime_error("no host path for " + path);
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::string Quoted(const std::string& hostPath) { return "'" + hostPath + "'"; }

int RunHostShell(const std::string& command) {
  // Wine gives no Unix program's exit status back: the script writes it to a file of its own.
  wchar_t folder[MAX_PATH + 1];
  wchar_t statusFile[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 ||
      GetTempFileNameW(folder, L"sh", 0, statusFile) == 0) {
    throw std::runtime_error("no file for the host's exit status");
  }
  const std::string status = Utf8FromWide(statusFile);
  const std::string script = "(" + command + "); echo $? > " + Quoted(HostPathOf(status)) + ".done";
  // Wine splits the command line by the Windows rules: the script is one quoted argument, its
  // own double quotes and backslashes escaped.
  std::string escaped;
  for (const char ch : script) {
    if (ch == '"' || ch == '\\') escaped += '\\';
    escaped += ch;
  }
  std::wstring line = WideFromUtf8(("/bin/sh -c \"" + escaped + "\"").c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    DeleteFileW(statusFile);
    throw std::runtime_error("cannot start /bin/sh: error " + std::to_string(GetLastError()));
  }
  // Wine gives a Unix program no Windows process: no process handle, and in place of the
  // thread's handle whatever value, which may be one of the caller's handles and must not be
  // closed. The file below tells the end then.
  if (process.hProcess != nullptr) {
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  DeleteFileW(statusFile);
  // The file is written last: once it holds a line, the script has ended.
  const std::string done = status + ".done";
  for (int wait = 0; wait < 1000; ++wait) {
    std::FILE* file = _wfopen(WideFromUtf8(done.c_str()).c_str(), L"r");
    int code = -1;
    const bool read = file != nullptr && std::fscanf(file, "%d", &code) == 1;
    if (file != nullptr) std::fclose(file);
    if (read) {
      DeleteFileW(WideFromUtf8(done.c_str()).c_str());
      return code;
    }
    Sleep(10);
  }
  throw std::runtime_error("the host's script did not end: " + command);
}
