// CExistingFileException: a command did not replace a file that existed, because the user
// answered no, could not be asked, or the file appeared after the question.
#pragma once

#include "platform/core/file_exception.h"

// A CFileException (cause accessDenied, no system error) naming the file kept.
class CExistingFileException : public CFileException {
  DECLARE_RUNTIME_CLASS(CExistingFileException)

 public:
  // An exception with auto-delete on, for the file at path; declined when the user answered
  // no to the question.
  explicit CExistingFileException(const char* path, bool declined = false);

  // "a.zip already exists; it was not replaced." Always answers TRUE.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;

  // TRUE when the user was asked and answered no; FALSE when no one could be asked or the file
  // appeared after the question.
  bool m_bDeclined;
};
