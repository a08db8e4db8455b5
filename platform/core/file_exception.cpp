// CFileException and the texts of its causes.
#include "platform/core/file_exception.h"

#include <string>

#include "platform/core/memory.h"
#include "platform/core/printable_text.h"

// Turns a failed file operation into a thrown exception and, later, into a sentence for the user.
// ThrowOsError maps the system's error number to a cause and keeps both with the path.
// GetErrorMessage picks the cause's template and puts the stored name into it, so no text is built
// until a handler asks for one.
IMPLEMENT_RUNTIME_CLASS(CFileException, CException)

CFileException::CFileException(int cause, long osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

namespace {

// Each template must contain "%1", because GetErrorMessage replaces it without checking that it
// was found. The default also serves none, genericException and any number outside the enum.
const char* TemplateForCause(int cause) {
  switch (cause) {
    case CFileException::fileNotFound:
      return "%1 was not found.";
    case CFileException::badPath:
      return "%1 contains an invalid path.";
    case CFileException::tooManyOpenFiles:
      return "%1 could not be opened because there are too many open files.";
    case CFileException::accessDenied:
      return "Access to %1 was denied.";
    case CFileException::invalidFile:
      return "An unsupported operation was attempted on %1.";
    case CFileException::removeCurrentDir:
      return "%1 could not be removed because it is the current folder.";
    case CFileException::directoryFull:
      return "No more entries can be made in the folder of %1.";
    case CFileException::badSeek:
      return "An error occurred while positioning in %1.";
    case CFileException::hardIO:
      return "A hardware I/O error was reported while accessing %1.";
    case CFileException::sharingViolation:
      return "A sharing violation occurred while accessing %1.";
    case CFileException::lockViolation:
      return "A locking violation occurred while accessing %1.";
    case CFileException::diskFull:
      return "Disk full while accessing %1.";
    case CFileException::endOfFile:
      return "An attempt was made to access %1 past its end.";
    default:
      return "An unexpected error occurred while accessing %1.";
  }
}

}  // namespace

// The exception is thrown by pointer, so a handler that ends it calls Delete(), as CFile::Close
// does.
void CFileException::ThrowOsError(long error, const char* path) {
  throw new CFileException(CauseFromOsError(error, path), error, path);
}

bool CFileException::GetErrorMessage(char* buffer, unsigned maxChars, unsigned* helpContext) const {
  // Set before the text is built, so it holds 0 even when memory runs out below.
  if (helpContext != nullptr) *helpContext = 0;
  WithMemoryException([&] {
    std::string text = TemplateForCause(m_cause);
    // A name may come from an archive: its control bytes must not reach a terminal.
    const std::string name =
        m_strFileName.IsEmpty() ? "an unnamed file" : PrintableText(m_strFileName.str());
    // Cause 13 with an empty name gives "Disk full while accessing an unnamed file." A "%1" inside
    // the name stays as it is, since only the first match is replaced.
    text.replace(text.find("%1"), 2, name);
    CopyErrorMessage(text, buffer, maxChars);
  });
  return true;
}
