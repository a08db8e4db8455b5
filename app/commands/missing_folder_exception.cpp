// CMissingFolderException and its text.
#include "app/commands/missing_folder_exception.h"

#include "platform/core/path.h"
#include "platform/core/printable_text.h"

// Carries a missing folder's name and the archive's path inside a badPath file exception, and
// builds the command line's sentence from them.
IMPLEMENT_RUNTIME_CLASS(CMissingFolderException, CFileException)

CMissingFolderException::CMissingFolderException(const char* targetPath, const char* archivePath,
                                                 const char* folder)
    : CFileException(badPath, 0, targetPath), m_strArchivePath(archivePath), m_strFolder(folder) {}

std::string CMissingFolderException::Explanation() const {
  // The sentence must say where the folder was looked for: "x/pip.whl" gives "x/", while a bare
  // "pip.whl" gives an empty folder part, worded as the current folder.
  const CString archiveFolder = FolderOf(m_strArchivePath);
  const std::string where = archiveFolder.IsEmpty() ? std::string("the current folder")
                                                    : PrintableText(archiveFolder.str());
  return PrintableText(m_strArchivePath.str()) + ": the folder \"" +
         PrintableText(m_strFolder.str()) + "\" named by the first entry does not exist in " +
         where + "; nothing was extracted.";
}
