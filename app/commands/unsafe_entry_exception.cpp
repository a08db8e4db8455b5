// CUnsafeEntryException and its texts.
#include "app/commands/unsafe_entry_exception.h"

#include <string>

IMPLEMENT_RUNTIME_CLASS(CUnsafeEntryException, CZipException)

CUnsafeEntryException::CUnsafeEntryException(Reason reason, const char* archivePath,
                                             const char* entryName)
    : CZipException(badZipFile, archivePath, false), m_reason(reason), m_strEntryName(entryName) {}

bool CUnsafeEntryException::GetErrorMessage(char* buffer, unsigned maxChars,
                                            unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  const char* why = m_reason == folderEntry ? "\" names a folder, not a file"
                                            : "\" leads outside the archive's folder";
  CopyErrorMessage(m_strFileName.str() + ": the first entry \"" + m_strEntryName.str() + why +
                       "; nothing was extracted.",
                   buffer, maxChars);
  return true;
}
