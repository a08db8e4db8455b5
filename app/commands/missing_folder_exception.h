// CMissingFolderException: the Unzip command cannot make the first entry's file because a
// folder its name leads through does not exist beside the archive.
#pragma once

#include <string>

#include "platform/core/file_exception.h"
#include "platform/core/narrow_string.h"

// A CFileException of cause badPath for the target's path, which the dialog reports as the
// platform's invalid-path text for that file, and which also tells which folder is missing.
class CMissingFolderException : public CFileException {
  DECLARE_RUNTIME_CLASS(CMissingFolderException)

 public:
  // An exception with auto-delete on, for the target at targetPath, the archive at archivePath
  // as the command was given it, and the missing folder as the entry's name gives it, relative
  // to the archive's folder.
  CMissingFolderException(const char* targetPath, const char* archivePath, const char* folder);

  // The command line's sentence, for example: x/pip.whl: the folder "pip.dist-info" named by
  // the first entry does not exist in x/; nothing was extracted. (For an archive in the current
  // folder: "... does not exist in the current folder; ..."). Control bytes and bytes outside
  // well-formed UTF-8 are shown as \xHH (PrintableText).
  std::string Explanation() const;

  CString m_strArchivePath;
  CString m_strFolder;
};
