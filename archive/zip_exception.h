// CZipException: the archive library's one exception type, and the error codes that become it.
#pragma once

#include "platform/core/exception.h"
#include "platform/core/narrow_string.h"

// Codes of the library's own failures. They share one code space with zlib's result codes
// (Z_OK 0 ... Z_VERSION_ERROR -6), which travel the same way unchanged.
inline constexpr int ZIPERR_BAD_PARAMETER = -102;  // wrong state, or an argument refused
inline constexpr int ZIPERR_BAD_ARCHIVE = -103;    // the archive's structure is invalid
inline constexpr int ZIPERR_CRC_MISMATCH = -105;   // extracted data differs from its CRC-32
inline constexpr int ZIPERR_NO_ENTRIES = -106;     // a valid archive that holds no entry

class CZipException : public CException {
  DECLARE_RUNTIME_CLASS(CZipException)

 public:
  enum Cause {
    generic = 1,
    streamEnd = 2,
    needDict = 3,
    errNo = 4,
    streamError = 5,
    dataError = 6,
    memError = 7,
    bufError = 8,
    versionError = 9,
    badFuncParam = 10,
    badZipFile = 11,
    badCrc = 12,
    noEntries = 13,
  };

  // An exception with auto-delete on; a null fileName leaves m_strFileName empty.
  CZipException(int cause, const char* fileName, bool writing);

  bool m_bWriting;        // TRUE when a writer failed, FALSE for a reader
  CString m_strFileName;  // the archive's path; empty when its file was not open
  int m_iCause;           // one of Cause
};

// The cause for a code: zlib's codes and the library's own map to their causes, every other
// code (0 among them) to generic. Raises nothing.
int CauseFromCode(int code);

// Throws a new CZipException with the cause of code, fileName (may be null) and writing.
[[noreturn]] void ThrowZipException(int code, const char* fileName, bool writing);
