// The desktop's form of the commands: the same command code as the buttons and the command
// line, with the outcome of each in a message box.
#include "app/shell/desktop_run.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/existing_file_exception.h"
#include "app/commands/extract_all_command.h"
#include "app/commands/failure_message.h"
#include "app/commands/replace_question.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "app/shell/unzip_all_report.h"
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

// The question of "Extract all": asked once for an archive, at its first existing file, and
// the answer holds for every other existing file of that archive, so that extracting an archive
// again does not ask once for each of its files.
class CArchiveBoxQuestion : public CReplaceQuestion {
 public:
  explicit CArchiveBoxQuestion(const CString& archive) : m_archive(archive) {}

  bool MayReplace(const CString& path) override {
    if (!m_answer) {
      const std::string text = path.str() + " already exists; replace it and every other file of " +
                               FileNameOf(m_archive) + " that exists already?";
      m_answer = AfxMessageBox(PrintableText(text).c_str(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    return *m_answer;
  }

 private:
  CString m_archive;
  std::optional<bool> m_answer;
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

// Extracts every entry of each archive in turn, and shows in one box what each gave.
int UnzipEveryEntry(const std::vector<CString>& archives) {
  std::vector<UnzipAllResult> results;
  for (const CString& archive : archives) {
    UnzipAllResult& result = results.emplace_back();
    result.archive = archive;
    CArchiveBoxQuestion question(archive);
    try {
      result.outcome = UnzipAllEntries(archive, CString(), nullptr, &question);
    } catch (CException* error) {
      result.failure = FailureMessage(error);
      error->Delete();
    } catch (const std::bad_alloc&) {
      result.failure = "out of memory.";
    }
  }
  const UnzipAllBox box = ReportUnzipAll(results);
  // The text is escaped line by line already: its line breaks are the report's own.
  AfxMessageBox(box.text.c_str(), box.icon);
  return AllExtracted(results) ? 0 : 1;
}

}  // namespace

int RunDesktopCommand(const CString& verb, const std::vector<CString>& paths) {
  if (verb == kUnzipAllVerb) return UnzipEveryEntry(paths);
  CBoxQuestion question;
  bool succeeded = true;
  if (verb == kZipVerb) {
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
