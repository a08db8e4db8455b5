// The desktop's form of the commands: the same command code as the buttons and the command
// line, with the outcome of each in a message box.
#include "app/shell/desktop_run.h"

#include <new>
#include <string>
#include <vector>

#include "app/commands/existing_file_exception.h"
#include "app/commands/failure_message.h"
#include "app/commands/replace_question.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "platform/core/path.h"
#include "platform/core/printable_text.h"
#include "platform/ui/message_box.h"

namespace {

std::string FileNameOf(const CString& path) { return path.Mid(FindLastSeparator(path) + 1).str(); }

// Shows text, escaped: a name in it may hold anything, a line break or a control included.
void ShowBox(const std::string& text, UINT type) {
  AfxMessageBox(PrintableText(text).c_str(), type);
}

// The question before an existing file is replaced: a box with Yes and No, No the default.
class CBoxQuestion : public CReplaceQuestion {
 public:
  bool MayReplace(const CString& path) override {
    const std::string text = path.str() + " already exists; replace it?";
    return AfxMessageBox(PrintableText(text).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
  }
};

// Runs command; shows its failure in a message box (but for a No to the question) and answers
// false, or answers true.
template <typename Command>
bool ShowFailureOf(Command command) {
  std::string message;
  try {
    command();
    return true;
  } catch (CException* error) {
    // The user who said No in the box knows what became of the file.
    const bool declined = error->IsKindOf(RUNTIME_CLASS(CExistingFileException)) &&
                          static_cast<CExistingFileException*>(error)->m_bDeclined;
    if (!declined) message = FailureMessage(error);
    error->Delete();
    if (declined) return false;
  } catch (const std::bad_alloc&) {
    message = "out of memory.";
  }
  ShowBox(message, MB_ICONSTOP);
  return false;
}

}  // namespace

int RunDesktopCommand(bool zip, const std::vector<CString>& paths) {
  CBoxQuestion question;
  bool succeeded = true;
  if (zip) {
    CZipCall call(nullptr, 1, &question);
    for (const CString& path : paths) {
      if (!ShowFailureOf([&] { call.Zip(path); })) succeeded = false;
    }
    if (succeeded) ShowBox(kZipFinishedText, MB_OK);
    return succeeded ? 0 : 1;
  }
  for (const CString& archive : paths) {
    CString target;
    if (ShowFailureOf([&] { target = UnzipFirstEntry(archive, nullptr, &question); })) {
      ShowBox(
          "Extracted " + FileNameOf(target) + " from " + FileNameOf(archive) + " into its folder.",
          MB_ICONINFORMATION);
    } else {
      succeeded = false;
    }
  }
  return succeeded ? 0 : 1;
}
