// The terminal questions on Win32: a stream writes to a terminal when its handle is a console,
// and a question is asked on the console itself.
#include "platform/core/terminal.h"

#include <io.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) return nullptr;
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) ? reinterpret_cast<HANDLE>(handle)
                                                                 : nullptr;
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

unsigned TerminalColumns(std::FILE* stream) {
  HANDLE console = ConsoleOf(stream);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console == nullptr || !GetConsoleScreenBufferInfo(console, &info)) return 0;
  return static_cast<unsigned>(info.srWindow.Right - info.srWindow.Left + 1);
}

namespace {

constexpr DWORD kLongestAnswer = 256;

// The console's own input or output, opened by name whatever the standard handles are; null
// when the program has no console.
HANDLE OpenConsole(const wchar_t* name) {
  HANDLE console =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

}  // namespace

bool AskOnTerminal(const std::string& question, std::string& answer) {
  answer.clear();
  HANDLE output = OpenConsole(L"CONOUT$");
  HANDLE input = output != nullptr ? OpenConsole(L"CONIN$") : nullptr;
  bool asked = input != nullptr;
  if (asked) {
    const std::wstring wide = WideFromUtf8(question.c_str());
    DWORD written = 0;
    asked =
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
  }
  wchar_t line[kLongestAnswer];
  DWORD read = 0;
  if (asked && ReadConsoleW(input, line, kLongestAnswer, &read, nullptr) != 0) {
    // The console hands the line over with its end, a carriage return and a line feed.
    while (read > 0 && (line[read - 1] == L'\n' || line[read - 1] == L'\r')) --read;
    answer = Utf8FromWide(line, static_cast<int>(read));
  }
  if (input != nullptr) CloseHandle(input);
  if (output != nullptr) CloseHandle(output);
  return asked;
}
