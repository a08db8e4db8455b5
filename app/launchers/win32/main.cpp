// Entry point of tolvane.exe: with arguments the command line, without them the dialog. The
// program is a GUI-subsystem one, so that starting it from Explorer or the Start menu opens no
// console window; started with arguments from a console, it writes to that console.
#include <windows.h>
// shellapi.h needs the types of windows.h before it.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/launchers/run_dialog.h"
#include "platform/core/memory.h"

namespace {

bool HasStandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A GUI program gets no console of its own. Output that is redirected reaches its file or pipe
// as it is; otherwise the program writes to the console of the one that started it, if any.
void ConnectConsole() {
  if (HasStandardHandle(STD_OUTPUT_HANDLE) && HasStandardHandle(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* ignored = nullptr;
  if (!HasStandardHandle(STD_OUTPUT_HANDLE)) freopen_s(&ignored, "CONOUT$", "w", stdout);
  if (!HasStandardHandle(STD_ERROR_HANDLE)) freopen_s(&ignored, "CONOUT$", "w", stderr);
}

// The arguments as UTF-8, from the UTF-16 command line: the narrow argv of the C runtime
// arrives in the ANSI code page and loses every character outside it.
std::vector<std::string> Utf8Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide != nullptr && i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), bytes, nullptr, nullptr);
    argument.resize(argument.size() - 1);
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

// Explorer's forms (a .zip opened, files sent to the program) run with message boxes.
int RunDesktopRequest(DesktopCommand command, const std::vector<CString>& paths) {
  std::vector<const char*> names;
  names.reserve(paths.size());
  for (const CString& path : paths) names.push_back(path);
  const DesktopRequest request{command == DesktopCommand::zip ? 1 : 0,
                               command == DesktopCommand::unzipAll ? 1 : 0,
                               static_cast<int>(names.size()), names.data()};
  return RunDialog(0, nullptr, &request);
}

int RunCommands(std::vector<std::string>& arguments) {
  ConnectConsole();
  // The messages are UTF-8; a console shows them as such only when told so.
  SetConsoleOutputCP(CP_UTF8);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  const int status =
      RunCommandLine(static_cast<int>(argv.size()), argv.data(), stdout, stderr, RunDesktopRequest);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  KeepFreedMemory();
  std::vector<std::string> arguments = Utf8Arguments();
  // The program's name alone: the dialog, which needs no console.
  if (arguments.size() <= 1) return RunDialog(0, nullptr, nullptr);
  return RunCommands(arguments);
}
