// CExistingFileException and its text.
#include "app/commands/existing_file_exception.h"

#include <string>

#include "platform/core/printable_text.h"

// Words the refusal from the kept file's path, escaped for display. The text is the same whether
// or not m_bDeclined is set, so a caller that must tell the cases apart reads that field.
IMPLEMENT_RUNTIME_CLASS(CExistingFileException, CFileException)

CExistingFileException::CExistingFileException(const char* path, bool declined)
    : CFileException(accessDenied, 0, path), m_bDeclined(declined) {}

bool CExistingFileException::GetErrorMessage(char* buffer, unsigned maxChars,
                                             unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  CopyErrorMessage(PrintableText(m_strFileName.str()) + " already exists; it was not replaced.",
                   buffer, maxChars);
  return true;
}
