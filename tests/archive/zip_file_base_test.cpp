// CZipFileBase: zlib's blocks recorded and released, the storage link, opening the storage.
#include "archive/zip_file_base.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <memory>

#include "archive/zip_exception.h"
#include "archive/zip_writer.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/os_errors.h"
#include "tests/support/scratch_folder.h"

namespace {

// Hands zlib's Z_MEM_ERROR to base's CheckError and tells whether that raised CMemoryException
// (which it deletes); other exceptions pass through.
bool MemErrorRaisesMemoryException(CZipFileBase& base) {
  try {
    base.CheckError(Z_MEM_ERROR);
  } catch (CMemoryException* error) {
    error->Delete();
    return true;
  }
  return false;
}

TEST(ZipFileBase, StartsTrackingWithNoStorageOnTheWritingSide) {
  CZipFileBase base;
  EXPECT_TRUE(base.m_bTrackAllocations);
  EXPECT_TRUE(base.m_allocations.IsEmpty());
  EXPECT_EQ(base.m_pStorage, nullptr);
  EXPECT_TRUE(base.m_bWriting);
  EXPECT_TRUE(base.IsClosed());
  EXPECT_EQ(base.ZlibOpaque(), &base.m_allocations);
  base.m_bTrackAllocations = false;
  EXPECT_EQ(base.ZlibOpaque(), nullptr);
}

TEST(ZipFileBase, ZipAllocListsBlocksAndZipFreeRemovesThem) {
  CZipFileBase base;
  void* opaque = base.ZlibOpaque();
  void* first = CZipFileBase::ZipAlloc(opaque, 10, 100);
  void* second = CZipFileBase::ZipAlloc(opaque, 1, 65536);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(base.m_allocations.GetCount(), 2);
  static_cast<char*>(second)[65535] = 1;  // the block has the size asked for
  CZipFileBase::ZipFree(opaque, first);
  EXPECT_EQ(base.m_allocations.GetCount(), 1);
  EXPECT_EQ(base.m_allocations.Find(first), nullptr);
  EXPECT_NE(base.m_allocations.Find(second), nullptr);
  CZipFileBase::ZipFree(opaque, second);
  EXPECT_TRUE(base.m_allocations.IsEmpty());
}

TEST(ZipFileBase, ZipFreeOfAnUnlistedBlockReleasesItAndKeepsTheList) {
  CZipFileBase base;
  void* listed = CZipFileBase::ZipAlloc(base.ZlibOpaque(), 4, 4);
  void* unlisted = CZipFileBase::ZipAlloc(nullptr, 4, 4);
  ASSERT_NE(unlisted, nullptr);
  CZipFileBase::ZipFree(base.ZlibOpaque(), unlisted);  // the leak check sees it released
  EXPECT_EQ(base.m_allocations.GetCount(), 1);
  EXPECT_NE(base.m_allocations.Find(listed), nullptr);
}  // the destructor releases the listed block

TEST(ZipFileBase, NullOpaqueRecordsNothing) {
  CZipFileBase base;
  void* block = CZipFileBase::ZipAlloc(nullptr, 8, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(base.m_allocations.IsEmpty());
  CZipFileBase::ZipFree(nullptr, block);
}

TEST(ZipFileBase, DestructorReleasesEveryListedBlock) {
  auto base = std::make_unique<CZipFileBase>();
  for (unsigned i = 1; i <= 25; ++i) {  // more than one node block of the list
    ASSERT_NE(CZipFileBase::ZipAlloc(base->ZlibOpaque(), i, 64), nullptr);
  }
  EXPECT_EQ(base->m_allocations.GetCount(), 25);
  base.reset();  // the leak check of the sanitizer build finds any block left behind
}

TEST(ZipFileBase, OverflowingSizeIsRefusedAndBecomesMemoryException) {
  CZipFileBase base;
  EXPECT_EQ(CZipFileBase::ZipAlloc(base.ZlibOpaque(), 0x10000, 0x10000), nullptr);
  EXPECT_EQ(CZipFileBase::ZipAlloc(base.ZlibOpaque(), 0xFFFFFFFFu, 2), nullptr);
  EXPECT_TRUE(base.m_allocations.IsEmpty());
  EXPECT_TRUE(MemErrorRaisesMemoryException(base));
  // The failure is reported once: zlib's own Z_MEM_ERROR after it is a CZipException again.
  EXPECT_EQ(CatchZipError([&] { base.CheckError(Z_MEM_ERROR); }).cause, CZipException::memError);
}

// deflateInit2_ asks for its window, hash chains and pending buffer before it checks any of
// them: a failure followed by allocations that succeed is still exhaustion.
TEST(ZipFileBase, AFailureStaysExhaustionThoughLaterAllocationsSucceed) {
  CZipFileBase base;
  EXPECT_EQ(CZipFileBase::ZipAlloc(nullptr, 0x10000, 0x10000), nullptr);
  void* block = CZipFileBase::ZipAlloc(nullptr, 1, 1);
  EXPECT_TRUE(MemErrorRaisesMemoryException(base));
  CZipFileBase::ZipFree(nullptr, block);
}

TEST(ZipFileBase, ACheckedResultClearsAnEarlierFailure) {
  CZipFileBase base;
  EXPECT_EQ(CZipFileBase::ZipAlloc(nullptr, 0x10000, 0x10000), nullptr);
  EXPECT_EQ(base.CheckError(Z_OK), Z_OK);
  EXPECT_EQ(CatchZipError([&] { base.CheckError(Z_MEM_ERROR); }).cause, CZipException::memError);
}

TEST(ZipFileBase, ExceptionsNameTheOpenStorageAndNothingOnceClosed) {
  ScratchFolder folder;
  CZipWriter writer((folder / "a.zip").c_str(), false);
  EXPECT_FALSE(writer.IsClosed());
  const CaughtZipError open = CatchZipError([&] { writer.WriteEntryData("x", 1); });
  EXPECT_EQ(open.cause, CZipException::badFuncParam);
  EXPECT_EQ(open.fileName, folder / "a.zip");
  EXPECT_TRUE(open.writing);
  writer.Close("");
  EXPECT_TRUE(writer.IsClosed());
  const CaughtZipError closed = CatchZipError([&] { writer.WriteEntryData("x", 1); });
  EXPECT_EQ(closed.cause, CZipException::badFuncParam);
  EXPECT_EQ(closed.fileName, "");
  EXPECT_TRUE(closed.writing);
}

TEST(ZipFileBase, FailedOpenThrowsThePlatformsCauseErrnoAndPath) {
  ScratchFolder folder;
  struct Case {
    std::string path;
    bool append;
    int cause;
    long osError;
  };
  const Case cases[] = {
      {folder / "missing.zip", true, CFileException::fileNotFound, kNotFoundError},
      {folder / "no-folder" + kSeparator + "a.zip", false, CFileException::badPath,
       kMissingFolderError},
      {folder.path(), false, CFileException::accessDenied, kFolderOpenedError},
  };
  for (const Case& c : cases) {
    const CaughtFileError caught =
        CatchFileError([&] { CZipWriter writer(c.path.c_str(), c.append); });
    EXPECT_TRUE(caught.thrown) << c.path;
    EXPECT_EQ(caught.cause, c.cause) << c.path;
    EXPECT_EQ(caught.osError, c.osError) << c.path;
    EXPECT_EQ(caught.fileName, c.path);
  }
  EXPECT_FALSE(PathExists(folder / "missing.zip"));
}

}  // namespace
