// The desktop's form of the commands on Windows, with the outcome of each in a message box.
#include "app/win32/desktop_run.h"

#include <windows.h>

#include <new>
#include <string>

#include "app/commands/failure_message.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "platform/core/path.h"

namespace {

std::wstring Wide(const std::string& text) {
  // The length -1 makes the count include the terminating NUL, which the resize below takes off
  // again.
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  // A failed count of 0 still gives a buffer of one NUL, so the resize cannot wrap below zero and
  // the result is an empty string.
  std::wstring wide(static_cast<size_t>(count > 0 ? count : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), count);
  wide.resize(wide.size() - 1);
  return wide;
}

void Show(const std::string& text, UINT icon) {
  MessageBoxW(nullptr, Wide(text).c_str(), L"Tolvane", MB_OK | icon);
}

std::string FileNameOf(const CString& path) { return path.Mid(FindLastSeparator(path) + 1).str(); }

// Runs command; shows its failure and answers false, or answers true.
template <typename Command>
bool ShowFailureOf(Command command) {
  std::string message;
  try {
    command();
    return true;
  } catch (CException* error) {
    // The message is taken before Delete, after which error must not be used.
    message = FailureMessage(error);
    error->Delete();
  } catch (const std::bad_alloc&) {
    message = "out of memory.";
  }
  Show(message, MB_ICONSTOP);
  return false;
}

}  // namespace

int RunDesktopCommand(bool zip, const std::vector<CString>& paths) {
  if (zip) {
    // All paths go to a single ZipFiles call, so one failure ends the whole command with 1.
    if (!ShowFailureOf([&] { ZipFiles(paths); })) return 1;
    Show("Add to zip finished.", 0);
    return 0;
  }
  bool succeeded = true;
  // Each archive runs on its own: a failure is shown and remembered for the exit code, and the
  // archives after it are still extracted.
  for (const CString& archive : paths) {
    CString target;
    // The lambda hands its result out through target, since ShowFailureOf answers only whether the
    // command succeeded.
    if (ShowFailureOf([&] { target = UnzipFirstEntry(archive); })) {
      Show("Extracted " + FileNameOf(target) + " from " + FileNameOf(archive) + " into its folder.",
           MB_ICONINFORMATION);
    } else {
      succeeded = false;
    }
  }
  return succeeded ? 0 : 1;
}
