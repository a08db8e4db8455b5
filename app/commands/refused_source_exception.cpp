// CRefusedSourceException and its texts.
#include "app/commands/refused_source_exception.h"

#include <string>

#include "platform/core/printable_text.h"

// Words the refusal of a source for two readers, the dialog and the command line, from one stored
// reason. The texts differ only for a changed source; a backslash name uses Explanation for both.
IMPLEMENT_RUNTIME_CLASS(CRefusedSourceException, CFileException)

namespace {

constexpr const char* kBackslashText =
    "the name holds a backslash, which other systems read as a folder separator; no archive "
    "was made.";
// Holds no leading space or colon, because each of its two users puts its own separator between
// name and text.
constexpr const char* kChangedText = "changed while it was read; no archive was made.";

}  // namespace

// The cause is derived from the reason, so code that knows only CFileException still sees badPath
// or endOfFile.
CRefusedSourceException::CRefusedSourceException(Reason reason, const char* path)
    : CFileException(reason == backslashInName ? badPath : endOfFile, 0, path), m_reason(reason) {}

bool CRefusedSourceException::GetErrorMessage(char* buffer, unsigned maxChars,
                                              unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  // The dialog's sentence of a changed source reads on from the name without a colon.
  const std::string text = m_reason == changedWhileRead
                               ? PrintableText(m_strFileName.str()) + " " + kChangedText
                               : Explanation();
  CopyErrorMessage(text, buffer, maxChars);
  return true;
}

std::string CRefusedSourceException::Explanation() const {
  return PrintableText(m_strFileName.str()) + ": " +
         (m_reason == changedWhileRead ? kChangedText : kBackslashText);
}
