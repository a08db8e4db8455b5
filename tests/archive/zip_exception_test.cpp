// CZipException, the mapping from codes to causes, and CheckError.
#include "archive/zip_exception.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/zip_file_base.h"
#include "tests/support/caught_zip_error.h"

namespace {

TEST(CauseFromCode, MapsEachCodeToItsCause) {
  struct Case {
    int code;
    int cause;
  };
  // Z_OK is no failure and has no cause of its own, so it falls back to generic, as do the four
  // bare numbers at the end.
  const Case cases[] = {
      {Z_OK, CZipException::generic},
      {Z_STREAM_END, CZipException::streamEnd},
      {Z_NEED_DICT, CZipException::needDict},
      {Z_ERRNO, CZipException::errNo},
      {Z_STREAM_ERROR, CZipException::streamError},
      {Z_DATA_ERROR, CZipException::dataError},
      {Z_MEM_ERROR, CZipException::memError},
      {Z_BUF_ERROR, CZipException::bufError},
      {Z_VERSION_ERROR, CZipException::versionError},
      {ZIPERR_BAD_PARAMETER, CZipException::badFuncParam},
      {ZIPERR_BAD_ARCHIVE, CZipException::badZipFile},
      {ZIPERR_CRC_MISMATCH, CZipException::badCrc},
      {3, CZipException::generic},
      {-7, CZipException::generic},
      {-104, CZipException::generic},
      {-101, CZipException::generic},
  };
  for (const Case& c : cases) EXPECT_EQ(CauseFromCode(c.code), c.cause) << "code " << c.code;
}

// Pins the numbers behind the names. A cause inserted after memError would move badFuncParam from
// 10 to 11, which tests that compare by name would not notice.
TEST(CauseFromCode, CausesRunFromOneToTwelve) {
  EXPECT_EQ(CZipException::generic, 1);
  EXPECT_EQ(CZipException::streamEnd, 2);
  EXPECT_EQ(CZipException::memError, 7);
  EXPECT_EQ(CZipException::badFuncParam, 10);
  EXPECT_EQ(CZipException::badZipFile, 11);
  EXPECT_EQ(CZipException::badCrc, 12);
}

TEST(ZipException, ThrowCarriesCauseFileNameAndSide) {
  const CaughtZipError caught =
      CatchZipError([] { ThrowZipException(ZIPERR_CRC_MISMATCH, "/tmp/a.zip", false); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CZipException::badCrc);
  EXPECT_EQ(caught.fileName, "/tmp/a.zip");
  EXPECT_FALSE(caught.writing);
}

// A null name is accepted and arrives as an empty string. The writing flag is true here and false
// in the test above, so both values are seen to pass through.
TEST(ZipException, AbsentFileNameLeavesNameEmpty) {
  const CaughtZipError caught =
      CatchZipError([] { ThrowZipException(Z_DATA_ERROR, nullptr, true); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CZipException::dataError);
  EXPECT_EQ(caught.fileName, "");
  EXPECT_TRUE(caught.writing);
}

TEST(ZipException, IsCaughtAsItsBaseClasses) {
  bool caughtAsBase = false;
  try {
    ThrowZipException(ZIPERR_BAD_ARCHIVE, "x", false);
  } catch (CException* error) {
    // Without this flag the test would pass when nothing is thrown, since the checks in the
    // handler would simply not run.
    caughtAsBase = true;
    EXPECT_TRUE(error->IsKindOf(RUNTIME_CLASS(CZipException)));
    EXPECT_TRUE(error->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_EQ(static_cast<CZipException*>(error)->m_iCause, CZipException::badZipFile);
    // MFC exceptions are thrown by pointer and the handler must delete them, so this follows the
    // last use of error.
    error->Delete();
  }
  EXPECT_TRUE(caughtAsBase);
}

TEST(ZipException, ClassInformationNamesItAndItsBase) {
  const CRuntimeClass* info = RUNTIME_CLASS(CZipException);
  EXPECT_STREQ(info->m_lpszClassName, "CZipException");
  EXPECT_EQ(info->m_pBaseClass, RUNTIME_CLASS(CException));
  // 0xFFFF is the schema MFC gives a class that has run-time type information but no
  // serialization.
  EXPECT_EQ(info->m_wSchema, 0xFFFFu);
  CZipException error(CZipException::generic, "a.zip", true);
  EXPECT_EQ(error.GetRuntimeClass(), info);
  // IsKindOf follows the chain of base classes, so another exception class beside this one does
  // not match.
  EXPECT_FALSE(error.IsKindOf(RUNTIME_CLASS(CMemoryException)));
}

TEST(ZipException, HasNoMessageOfItsOwn) {
  CZipException error(CZipException::badCrc, "a.zip", false);
  // Filled beforehand to show that GetErrorMessage empties the buffer even though it returns
  // FALSE.
  char buffer[32] = "untouched";
  EXPECT_FALSE(error.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(error.ErrorMessage(), "");
}

// These two codes come back unchanged, so the caller has to tell them apart by the return value.
TEST(CheckError, PassesOkAndNeedDict) {
  CZipFileBase base;
  EXPECT_EQ(base.CheckError(Z_OK), Z_OK);
  EXPECT_EQ(base.CheckError(Z_NEED_DICT), Z_NEED_DICT);
}

TEST(CheckError, RaisesEveryOtherCodeWithItsCause) {
  struct Case {
    int code;
    int cause;
  };
  // Z_STREAM_END raises too, so code that expects the end of a stream must test for it before
  // calling CheckError. Z_MEM_ERROR gives a CZipException here only because no ZipAlloc call
  // failed beforehand; after a refused allocation the same code raises CMemoryException.
  const Case cases[] = {{Z_STREAM_END, CZipException::streamEnd},
                        {Z_DATA_ERROR, CZipException::dataError},
                        {Z_MEM_ERROR, CZipException::memError},
                        {Z_BUF_ERROR, CZipException::bufError},
                        {ZIPERR_BAD_PARAMETER, CZipException::badFuncParam},
                        {-7, CZipException::generic}};
  for (const Case& c : cases) {
    // A new object for each code, so no case depends on what an earlier one left in it.
    CZipFileBase base;
    const CaughtZipError caught = CatchZipError([&] { base.CheckError(c.code); });
    EXPECT_TRUE(caught.thrown) << "code " << c.code;
    EXPECT_EQ(caught.cause, c.cause) << "code " << c.code;
    EXPECT_EQ(caught.fileName, "");  // no storage: the path is empty
    EXPECT_TRUE(caught.writing);
  }
}

TEST(CheckError, ReportsTheReadingSide) {
  CZipFileBase base;
  // A new base starts on the writing side. CheckError copies this flag into the exception, so
  // clearing it is enough to report reading.
  base.m_bWriting = false;
  EXPECT_FALSE(CatchZipError([&] { base.CheckError(Z_DATA_ERROR); }).writing);
}

}  // namespace
