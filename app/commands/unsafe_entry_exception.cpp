// CUnsafeEntryException and its texts.
#include "app/commands/unsafe_entry_exception.h"

#include <string>

#include "platform/core/printable_text.h"

IMPLEMENT_RUNTIME_CLASS(CUnsafeEntryException, CZipException)

CUnsafeEntryException::CUnsafeEntryException(Reason reason, const char* archivePath,
                                             const char* entryName)
    : CZipException(badZipFile, archivePath, false), m_reason(reason), m_strEntryName(entryName) {}

const char* CUnsafeEntryException::ReasonText(Reason reason) {
  switch (reason) {
    case folderEntry:
      return "names a folder, not a file";
    case misreadName:
      return "is not a file name on this system";
    case encryptedEntry:
      return "is encrypted, which Tolvane cannot extract";
    case outsideFolder:
      break;
  }
  return "leads outside the archive's folder";
}

bool CUnsafeEntryException::GetErrorMessage(char* buffer, unsigned maxChars,
                                            unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  CopyErrorMessage(PrintableText(m_strFileName.str()) + ": the first entry \"" +
                       PrintableText(m_strEntryName.str()) + "\" " + ReasonText(m_reason) +
                       "; nothing was extracted.",
                   buffer, maxChars);
  return true;
}
