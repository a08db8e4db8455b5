// CChangedSourceException and its text.
#include "app/commands/changed_source_exception.h"

#include <string>

#include "platform/core/printable_text.h"

// Builds the message from the source path kept in the base class, escaped for display, and
// registers the class below CFileException for run-time type checks.
IMPLEMENT_RUNTIME_CLASS(CChangedSourceException, CFileException)

CChangedSourceException::CChangedSourceException(const char* path)
    : CFileException(endOfFile, 0, path) {}

bool CChangedSourceException::GetErrorMessage(char* buffer, unsigned maxChars,
                                              unsigned* helpContext) const {
  // The help context is optional; 0 is stored when asked for.
  if (helpContext != nullptr) *helpContext = 0;
  CopyErrorMessage(
      PrintableText(m_strFileName.str()) + " changed while it was read; no archive was made.",
      buffer, maxChars);
  return true;
}
