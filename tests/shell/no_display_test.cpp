// The program without a display: it says so, names the command line and exits 1.
#include <gtest/gtest.h>

#include "tests/support/posix/run_process.h"

namespace {

TEST(NoDisplay, ProgramSaysThereIsNoDisplayAndPointsToTheCommandLine) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  };
  // The first row leaves platform and display blank; the second insists on the xcb platform with a
  // display that is expected not to answer. Both must end in the same message.
  const Case cases[] = {
      {"no DISPLAY", {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}},
      {"unreachable DISPLAY", {"QT_QPA_PLATFORM=xcb", "DISPLAY=:97", "WAYLAND_DISPLAY="}},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunProcess({TOLVANE_BINARY}, "", c.environment);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_NE(result.err.find("no display"), std::string::npos) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find("tolvane --help"), std::string::npos) << c.name;
    // The message belongs on standard error alone; standard output stays empty.
    EXPECT_TRUE(result.out.empty()) << c.name;
  }
}

}  // namespace
