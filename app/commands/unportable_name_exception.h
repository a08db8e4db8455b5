// CUnportableNameException: the Zip command refuses a source whose name holds a backslash. Other
// systems, and Tolvane's own Unzip, read a backslash in a stored name as a folder separator, so
// the archive would give back a file of another name in a folder that may not exist.
#pragma once

#include "platform/core/file_exception.h"

// A CFileException (cause badPath, no system error) naming the source.
class CUnportableNameException : public CFileException {
  DECLARE_RUNTIME_CLASS(CUnportableNameException)

 public:
  // An exception with auto-delete on, for the source at path.
  explicit CUnportableNameException(const char* path);

  // "/x/a\b.txt: the name holds a backslash, which other systems read as a folder separator; no
  // archive was made." Control bytes of the name are shown escaped (PrintableText). Always
  // answers TRUE.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;
};
