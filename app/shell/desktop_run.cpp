// The desktop's form of the commands: the same command code as the buttons and the command
// line, with the outcome of each in a message box.
#include "app/shell/desktop_run.h"

#include <new>
#include <string>
#include <vector>

#include "app/commands/failure_message.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "platform/core/path.h"
#include "platform/ui/message_box.h"

namespace {

std::string FileNameOf(const CString& path) { return path.Mid(FindLastSeparator(path) + 1).str(); }

// Runs command; shows its failure in a message box and answers false, or answers true.
template <typename Command>
bool ShowFailureOf(Command command) {
  std::string message;
  try {
    command();
    return true;
  } catch (CException* error) {
    message = FailureMessage(error);
    error->Delete();
  } catch (const std::bad_alloc&) {
    message = "out of memory.";
  }
  AfxMessageBox(message.c_str(), MB_ICONSTOP);
  return false;
}

}  // namespace

int RunDesktopCommand(bool zip, const std::vector<CString>& paths) {
  bool succeeded = true;
  if (zip) {
    succeeded = ShowFailureOf([&] { ZipFiles(paths); });
    if (succeeded) AfxMessageBox("Add to zip finished.", MB_OK);
    return succeeded ? 0 : 1;
  }
  for (const CString& archive : paths) {
    CString target;
    if (ShowFailureOf([&] { target = UnzipFirstEntry(archive); })) {
      const std::string text =
          "Extracted " + FileNameOf(target) + " from " + FileNameOf(archive) + " into its folder.";
      AfxMessageBox(text.c_str(), MB_ICONINFORMATION);
    } else {
      succeeded = false;
    }
  }
  return succeeded ? 0 : 1;
}
