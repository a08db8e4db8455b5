// CFile when memory runs out inside Open or Close: every allocation of the call fails in turn.
// The promises that matter to callers must hold even then: exhaustion arrives as
// CMemoryException, a failed Open leaves no descriptor open and no file it created behind, and
// the file is closed after Close in every case.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "tests/reliability/failing_allocator.h"
#include "tests/support/scratch_folder.h"

namespace {

// The process's open descriptors, from /proc/self/fd.
int OpenDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int count = 0;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count;
}

// A name long enough that every copy of the path needs memory of its own.
std::string LongName() { return std::string(100, 'f') + ".txt"; }

TEST(FileMemoryFailureTest, OpenLeavesNoDescriptorAndNoCreatedFile) {
  if (!TOLVANE_ALLOCATOR_REPLACED) GTEST_SKIP() << "the sanitizer owns the allocator";
  const ScratchFolder folder;
  const std::string path = folder / LongName();
  const unsigned flags = CFile::modeCreate | CFile::modeCreateNew | CFile::modeWrite;
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 1000);
    SCOPED_TRACE("allocation " + std::to_string(n));
    const int descriptors = OpenDescriptors();
    CFile file;
    bool opened = false;
    bool exhausted = false;
    bool fired = false;
    {
      const AllocationFault fault(n, false);
      try {
        opened = file.Open(path.c_str(), flags);
      } catch (CMemoryException* error) {
        error->Delete();
        exhausted = true;
      }
      fired = fault.Fired();
    }
    if (!fired) {
      EXPECT_TRUE(opened);
      break;
    }
    if (exhausted) {
      EXPECT_EQ(file.m_hFile, CFile::hFileNull);
      EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
      EXPECT_FALSE(PathExists(path)) << "the file Open created was left behind";
    }
    file.Abort();
    std::remove(path.c_str());
  }
}

TEST(FileMemoryFailureTest, CloseClosesTheFileInEveryCase) {
  if (!TOLVANE_ALLOCATOR_REPLACED) GTEST_SKIP() << "the sanitizer owns the allocator";
  const ScratchFolder folder;
  const std::string path = folder / LongName();
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 1000);
    SCOPED_TRACE("allocation " + std::to_string(n));
    const int descriptors = OpenDescriptors();
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    file.Write("x", 1);
    bool exhausted = false;
    bool fired = false;
    {
      const AllocationFault fault(n, false);
      try {
        file.Close();
      } catch (CMemoryException* error) {
        error->Delete();
        exhausted = true;
      }
      fired = fault.Fired();
    }
    if (exhausted) {
      EXPECT_EQ(file.m_hFile, CFile::hFileNull) << "Close left the file open";
    }
    file.Abort();
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (!fired) break;
  }
}

}  // namespace
