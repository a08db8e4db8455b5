// CUnsafeEntryException and its texts.
#include "app/commands/unsafe_entry_exception.h"

#include <string>

#include "platform/core/file_exception.h"
#include "platform/core/path.h"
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
  if (!m_strEntryName.IsEmpty())
    return CZipException::GetErrorMessage(buffer, maxChars, helpContext);
  // Creating the folder itself as a file is refused as access denied, on every system.
  const CFileException targetRefused(CFileException::accessDenied, 0,
                                     FolderOf(m_strFileName.str().c_str()));
  return targetRefused.GetErrorMessage(buffer, maxChars, helpContext);
}

std::string CUnsafeEntryException::Explanation() const {
  return PrintableText(m_strFileName.str()) + ": the first entry \"" +
         PrintableText(m_strEntryName.str()) + "\" " + ReasonText(m_reason) +
         "; nothing was extracted.";
}
