// CChangedSourceException: the Zip command refuses a source whose length changed while it was
// read, which would give an archive of neither its old nor its new content.
#pragma once

#include "platform/core/file_exception.h"

// A CFileException (cause endOfFile, no system error) naming the source.
class CChangedSourceException : public CFileException {
  DECLARE_RUNTIME_CLASS(CChangedSourceException)

 public:
  // An exception with auto-delete on, for the source at path.
  explicit CChangedSourceException(const char* path);

  // "/x/a.txt changed while it was read; no archive was made." Always answers TRUE.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;
};
