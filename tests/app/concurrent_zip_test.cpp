// Two zips of one file at once, many times over, as two scripts of one user may run them: each
// renames its own archive over the archive's name, one a moment after the other. Neither takes
// the other's archive, found in place after its own rename, for a failure, and the archive
// left is whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/commands/zip_command.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/scratch_folder.h"

namespace {

// Zips path in a child process; answers the child's identifier. The child ends with 0 when the
// zip succeeded, 1 when it threw.
pid_t ZipInChild(const std::string& path) {
  const pid_t child = fork();
  if (child != 0) return child;
  int status = 0;
  try {
    ZipFiles({path.c_str()});
  } catch (CException* error) {
    error->Delete();
    status = 1;
  }
  _exit(status);
}

bool ChildSucceeded(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ConcurrentZipTest, TwoZipsOfOneFileAtOnceBothSucceedAndLeaveAWholeArchive) {
  constexpr int kPairs = 150;
  ScratchFolder folder;
  const std::string source = folder / "a.txt";
  const std::string data = TextLikeBytes(20000);
  WriteFileBytes(source, data);
  int failures = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    const pid_t first = ZipInChild(source);
    ASSERT_GT(first, 0);
    const pid_t second = ZipInChild(source);
    ASSERT_GT(second, 0);
    failures += ChildSucceeded(first) ? 0 : 1;
    failures += ChildSucceeded(second) ? 0 : 1;
  }
  EXPECT_EQ(failures, 0) << "of " << 2 * kPairs << " zips";
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a.txt", "a.zip"}));
  CZipReader reader((folder / "a.zip").c_str());
  EXPECT_EQ(ReadWholeEntry(reader), data);
  reader.Close();
}

}  // namespace
