// CRefusedSourceException: the Zip command refuses a source it could open, because an archive
// of it would not give the file back: its name holds a backslash, or it changed while it was
// read.
#pragma once

#include <string>

#include "platform/core/file_exception.h"

// A CFileException with no system error naming the source, which the dialog reports with the
// texts below rather than its cause's.
class CRefusedSourceException : public CFileException {
  DECLARE_RUNTIME_CLASS(CRefusedSourceException)

 public:
  enum Reason {
    // The name holds a backslash (cause badPath). Other systems, and Tolvane's own Unzip, read
    // a backslash in a stored name as a folder separator, so the archive would give back a
    // file of another name in a folder that may not exist.
    backslashInName,
    // The source's length, its times or which file it is changed while it was read (cause
    // endOfFile): the archive would hold neither its old content nor its new one.
    changedWhileRead,
  };

  // An exception with auto-delete on, for the source at path.
  CRefusedSourceException(Reason reason, const char* path);

  // The dialog's text: "/x/a\b.txt: the name holds a backslash, which other systems read as a
  // folder separator; no archive was made." or "/x/a.txt changed while it was read; no archive
  // was made." Control bytes of the name are shown escaped (PrintableText). Always answers
  // TRUE.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;

  // The command line's sentence, which names the source first and a colon in either case:
  // "/x/a.txt: changed while it was read; no archive was made." Control bytes of the name are
  // shown escaped (PrintableText).
  std::string Explanation() const;

  Reason m_reason;
};
