// CUnsafeEntryException and its texts.
#include "app/commands/unsafe_entry_exception.h"

#include <string>

#include "platform/core/printable_text.h"

IMPLEMENT_RUNTIME_CLASS(CUnsafeEntryException, CZipException)

CUnsafeEntryException::CUnsafeEntryException(Reason reason, const char* archivePath,
                                             const char* entryName)
    : CZipException(badZipFile, archivePath, false), m_reason(reason), m_strEntryName(entryName) {}

bool CUnsafeEntryException::GetErrorMessage(char* buffer, unsigned maxChars,
                                            unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  const char* why = "\" leads outside the archive's folder";
  if (m_reason == folderEntry) why = "\" names a folder, not a file";
  if (m_reason == misreadName) why = "\" is not a file name on this system";
  if (m_reason == encryptedEntry) why = "\" is encrypted, which Tolvane cannot extract";
  CopyErrorMessage(PrintableText(m_strFileName.str()) + ": the first entry \"" +
                       PrintableText(m_strEntryName.str()) + why + "; nothing was extracted.",
                   buffer, maxChars);
  return true;
}
