// The exception of a file that cannot be opened, read, written, positioned, closed, renamed,
// removed or given its status.
#pragma once

#include "platform/core/exception.h"
#include "platform/core/narrow_string.h"

class CFileException : public CException {
  DECLARE_RUNTIME_CLASS(CFileException)

 public:
  enum Cause {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  // An exception with auto-delete on. fileName may be null (then empty).
  explicit CFileException(int cause = none, long osError = -1, const char* fileName = nullptr);

  // The cause for the system's error number met on path (errno on POSIX, GetLastError on
  // Windows). A missing name is "file not found" when the folder that should hold the file
  // exists, else "bad path" (a missing folder).
  static int CauseFromOsError(long error, const char* path);
  // Throws a new CFileException for the system's error number `error` met on path.
  [[noreturn]] static void ThrowOsError(long error, const char* path);
  // Throws access denied for path, which the program refuses to change by itself (a read-only
  // file, a folder, a device), with the error number the system gives such a file.
  [[noreturn]] static void ThrowAccessDenied(const char* path, bool folder);

  // TRUE when access was denied because the file is a folder: POSIX says so in its error
  // number (EISDIR); Windows says only "access denied", and the name is then a folder.
  bool IsFolderRefusal() const;
  // TRUE when the operation failed because its new name already held a file (a rename that
  // was not to replace one).
  bool IsNameTaken() const;
  // TRUE when access was denied because the name is a symbolic link (a reparse point on
  // Windows) that the operation does not follow: one someone else may have put there.
  bool IsLinkRefusal() const;

  // The text for the cause with the file's name in place of %1 ("an unnamed file" when empty),
  // for example "Access to /tmp/x was denied.". Always answers TRUE.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;

  int m_cause;
  long m_lOsError;
  CString m_strFileName;
};
