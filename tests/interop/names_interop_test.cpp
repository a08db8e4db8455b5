// Names stored in code page 437 (no UTF-8 flag, bytes of 0x80 and above): `tolvane unzip`
// writes the file under the UTF-8 name Python's zipfile shows for the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr const char* kShowName = R"(import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).namelist()[0].encode('utf-8'))
)";

TEST(NamesInterop, CodePage437NameExtractsUnderTheNamePythonShows) {
  ASSERT_TRUE(ProgramAvailable("python3"));
  // Every byte of the upper half, in two names that each fit a file name's 255 bytes in UTF-8.
  for (const int first : {0x80, 0xC0}) {
    std::string stored;
    for (int byte = first; byte < first + 0x40; ++byte) stored += static_cast<char>(byte);
    stored += ".txt";
    ScratchFolder folder;
    WriteFileBytes(folder / "dos.zip", ArchiveOf(stored, "from DOS\n"));
    const ProcessResult python =
        RunProcess({"python3", "-c", kShowName, "dos.zip"}, folder.path(), {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(python.exitStatus, 0) << python.err;
    const std::string& name = python.out;
    ASSERT_NE(name, stored);
    const ProcessResult unzipped =
        RunProcess({TOLVANE_BINARY, "unzip", "dos.zip"}, folder.path(), {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(unzipped.exitStatus, 0) << unzipped.err;
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"dos.zip", name}));
    EXPECT_EQ(ReadFileBytes(folder / name), "from DOS\n");
  }
}

}  // namespace
