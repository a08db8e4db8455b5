// CUnportableNameException and its text.
#include "app/commands/unportable_name_exception.h"

#include <string>

#include "platform/core/printable_text.h"

// Reports a refused source as a badPath file error without a system error code, replacing the
// inherited message with its own sentence.
IMPLEMENT_RUNTIME_CLASS(CUnportableNameException, CFileException)

CUnportableNameException::CUnportableNameException(const char* path)
    : CFileException(badPath, 0, path) {}

bool CUnportableNameException::GetErrorMessage(char* buffer, unsigned maxChars,
                                               unsigned* helpContext) const {
  // The pointer is optional; a caller that passes one gets 0 rather than whatever its variable
  // held before.
  if (helpContext != nullptr) *helpContext = 0;
  CopyErrorMessage(PrintableText(m_strFileName.str()) +
                       ": the name holds a backslash, which other systems read as a folder "
                       "separator; no archive was made.",
                   buffer, maxChars);
  return true;
}
