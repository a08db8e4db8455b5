// CZipException and the mapping from codes to causes.
#include "archive/zip_exception.h"

#include <zlib.h>

IMPLEMENT_RUNTIME_CLASS(CZipException, CException)

CZipException::CZipException(int cause, const char* fileName, bool writing)
    : m_bWriting(writing), m_strFileName(fileName), m_iCause(cause) {}

// One switch can serve both families because zlib's codes end at -6 and the library's begin at
// -102. For example, Z_DATA_ERROR (-3) becomes dataError (6) and ZIPERR_CRC_MISMATCH (-105)
// becomes badCrc (12).
int CauseFromCode(int code) {
  switch (code) {
    case Z_STREAM_END:
      return CZipException::streamEnd;
    case Z_NEED_DICT:
      return CZipException::needDict;
    case Z_ERRNO:
      return CZipException::errNo;
    case Z_STREAM_ERROR:
      return CZipException::streamError;
    case Z_DATA_ERROR:
      return CZipException::dataError;
    case Z_MEM_ERROR:
      return CZipException::memError;
    case Z_BUF_ERROR:
      return CZipException::bufError;
    case Z_VERSION_ERROR:
      return CZipException::versionError;
    case ZIPERR_BAD_PARAMETER:
      return CZipException::badFuncParam;
    case ZIPERR_BAD_ARCHIVE:
      return CZipException::badZipFile;
    case ZIPERR_CRC_MISMATCH:
      return CZipException::badCrc;
    case ZIPERR_NO_ENTRIES:
      return CZipException::noEntries;
    default:
      return CZipException::generic;
  }
}

// Throws a pointer to a heap object, so handlers catch CZipException* and release it with
// Delete(). Only the cause is kept, so codes that map to generic can't be told apart afterwards.
void ThrowZipException(int code, const char* fileName, bool writing) {
  throw new CZipException(CauseFromCode(code), fileName, writing);
}
