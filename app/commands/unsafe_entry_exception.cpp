// CUnsafeEntryException and its texts.
#include "app/commands/unsafe_entry_exception.h"

#include <string>

#include "archive/compression_method.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/printable_text.h"

// Keeps the reason, stored name and method of a refused entry beside the archive's path, and turns
// them into text in two separate ways. Explanation wraps the fragment from ReasonText in a full
// sentence, while GetErrorMessage ignores the reason and looks only at whether the entry name is
// empty. A new reason therefore needs its wording in ReasonText.
IMPLEMENT_RUNTIME_CLASS(CUnsafeEntryException, CZipException)

CUnsafeEntryException::CUnsafeEntryException(Reason reason, const char* archivePath,
                                             const char* entryName, uint32_t method)
    : CZipException(badZipFile, archivePath, false),
      m_reason(reason),
      m_strEntryName(entryName),
      m_method(method) {}

std::string CUnsafeEntryException::ReasonText() const {
  switch (m_reason) {
    case folderEntry:
      return "names a folder, not a file";
    case misreadName:
      return "is not a file name on this system";
    case encryptedEntry:
      return "is encrypted, which Tolvane cannot extract";
    case symbolicLink:
      return "is a symbolic link";
    case unsupportedMethod: {
      // The lookup can give null, which must not reach std::string; the sentence then carries the
      // number without a name in brackets.
      const char* name = CompressionMethodName(m_method);
      return "uses compression method " + std::to_string(m_method) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string()) +
             ", which is not supported";
    }
    case outsideTarget:
      return "leads outside the target folder";
    case specialFile:
      return "is a device, a pipe or a socket, not a file";
    case duplicateName:
      return "gives a name that an earlier entry gave";
    // Leaves the switch for the return below, which also answers for a value outside the enum, so
    // every path gives a string.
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
  // The exception is a local built for its text alone and is never thrown.
  return targetRefused.GetErrorMessage(buffer, maxChars, helpContext);
}

std::string CUnsafeEntryException::Explanation() const {
  return PrintableText(m_strFileName.str()) + ": the first entry \"" +
         PrintableText(m_strEntryName.str()) + "\" " + ReasonText() + "; nothing was extracted.";
}
