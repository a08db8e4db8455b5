// `tolvane unzip --all` against Python's zipfile.extractall on the archives this machine holds
// (jars, wheels, the JDKs' archives): the same files with the same bytes, each with the mode and
// time its entry stores, and `tolvane test` passes them (extract_all_compare.py). The run in the
// suite takes a fixed sample, spread over the sorted list; `extract_all_compare.py TOLVANE --find
// /usr` by hand compares every one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"

namespace {

constexpr const char* kSampleSize = "40";
const std::vector<std::string> kArchiveFolders = {"/usr/share/java", "/usr/lib/jvm",
                                                  "/usr/share/python-wheels", "/usr/lib/python3",
                                                  "/usr/share/maven-repo"};

const std::string kCompareScript = TOLVANE_SOURCE_DIR "/tests/interop/extract_all_compare.py";

TEST(ExtractAllInterop, TheMachinesArchivesExtractAsPythonExtractsThem) {
  if (!ProgramAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  std::vector<std::string> argv = {"python3",  kCompareScript, TOLVANE_BINARY,
                                   "--sample", kSampleSize,    "--find"};
  argv.insert(argv.end(), kArchiveFolders.begin(), kArchiveFolders.end());
  const ProcessResult result = RunProcess(argv, "", {"TZ=Europe/Berlin", "LC_ALL=C.UTF-8"});
  if (result.out.find("archives 0:") != std::string::npos) {
    GTEST_SKIP() << "no archives in the folders of jars and wheels";
  }
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  int agreed = 0;
  while (std::getline(lines, line)) {
    EXPECT_NE(line.rfind("differ ", 0), 0u) << line;
    if (line.rfind("agree ", 0) == 0) ++agreed;
  }
  EXPECT_GT(agreed, 0) << result.out;
}

}  // namespace
