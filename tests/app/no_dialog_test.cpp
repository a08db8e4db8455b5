// The program of a build without a user interface, called without arguments: it says that it
// has no dialog, names the command line and exits 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/posix/run_process.h"

namespace {

TEST(NoDialogTest, ProgramSaysItHasNoDialogAndPointsToTheCommandLine) {
  const ProcessResult result = RunProcess({TOLVANE_BINARY}, "", {});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("this build has none"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("tolvane --help"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
