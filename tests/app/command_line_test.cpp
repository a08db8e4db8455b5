// The tolvane program on the command line: exit statuses, what it prints, and the commands
// run on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/app/command_fixtures.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/run_process.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

ProcessResult Tolvane(const std::vector<std::string>& arguments,
                      const std::string& workingDirectory = "") {
  std::vector<std::string> argv = {TOLVANE_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, workingDirectory, {"TZ=Europe/Berlin"});
}

TEST(CommandLineTest, HelpPrintsUsageOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const ProcessResult result = Tolvane({option});
    EXPECT_EQ(result.exitStatus, 0) << option;
    EXPECT_NE(result.out.find("tolvane zip FILE..."), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("tolvane unzip ARCHIVE"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// The commands start without Qt: the dialog and its libraries are a module loaded only when
// the dialog opens. The dynamic loader lists every library the program starts with.
TEST(CommandLineTest, StartsWithoutLoadingQt) {
  const ProcessResult loaded =
      RunProcess({TOLVANE_BINARY, "--version"}, "", {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_EQ(loaded.exitStatus, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("libz.so"), std::string::npos) << loaded.out;
  EXPECT_EQ(loaded.out.find("libQt6"), std::string::npos) << loaded.out;
}

TEST(CommandLineTest, VersionPrintsTheProductVersion) {
  const ProcessResult result = Tolvane({"--version"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "Tolvane 1.0.0.1\n");
}

TEST(CommandLineTest, UsageErrorsPrintUsageOnStandardErrorAndExitTwo) {
  const std::vector<std::vector<std::string>> calls = {
      {"zip"},        {"unzip"},     {"unzip", "a.zip", "b.zip"},
      {"frobnicate"}, {"--verbose"}, {"--help", "extra"}};
  for (const std::vector<std::string>& call : calls) {
    const ProcessResult result = Tolvane(call);
    EXPECT_EQ(result.exitStatus, 2) << call[0];
    EXPECT_EQ(result.out, "") << call[0];
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << call[0];
  }
}

TEST(CommandLineTest, ZipThenUnzipGivesTheFileBackWithTimeAndAttributes) {
  ScratchFolder folder;
  mkdir((folder / "dir").c_str(), 0755);
  const std::string data = TextLikeBytes(20000);
  WriteFileBytes(folder / "dir/report.txt", data);
  {
    ScopedTimeZone zone("Europe/Berlin");
    SetModificationTime(folder / "dir/report.txt", LocalTime(2019, 8, 1, 9, 30, 14));
  }
  MakeReadOnly(folder / "dir/report.txt");
  const ProcessResult zipped = Tolvane({"zip", "dir/report.txt"}, folder.path());
  EXPECT_EQ(zipped.exitStatus, 0) << zipped.err;
  EXPECT_EQ(zipped.out, "Add to zip finished.\n");
  EXPECT_EQ(zipped.err, "");
  const ArchiveRecords records = ReadArchiveRecords(ReadFileBytes(folder / "dir/report.zip"));
  ASSERT_EQ(records.central.size(), 1u);
  EXPECT_EQ(records.central[0].name, "report.txt");
  EXPECT_EQ(records.central[0].flag & 6, 2u);  // level 9

  ScratchFolder clean;
  std::rename((folder / "dir/report.zip").c_str(), (clean / "report.zip").c_str());
  const ProcessResult unzipped = Tolvane({"unzip", "report.zip"}, clean.path());
  EXPECT_EQ(unzipped.exitStatus, 0) << unzipped.err;
  EXPECT_EQ(unzipped.out, "");
  EXPECT_EQ(ReadFileBytes(clean / "report.txt"), data);
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(ModificationTime(clean / "report.txt"), LocalTime(2019, 8, 1, 9, 30, 14));
  EXPECT_EQ(PermissionBits(clean / "report.txt") & 0222, 0u);
}

TEST(CommandLineTest, ZipOfSeveralFilesPrintsTheMessageOnce) {
  ScratchFolder folder;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(folder / name, name);
  const ProcessResult result = Tolvane({"zip", "a.txt", "b.txt", "c.txt"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "Add to zip finished.\n");
  EXPECT_EQ(folder.List(),
            (std::vector<std::string>{"a.txt", "a.zip", "b.txt", "b.zip", "c.txt", "c.zip"}));
}

TEST(CommandLineTest, ZipFailureNamesTheFileAndExitsOne) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "a");
  const ProcessResult result = Tolvane({"zip", "a.txt", "missing.txt", "a.txt"}, folder.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tolvane: missing.txt was not found.\n");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a.txt", "a.zip"}));
}

TEST(CommandLineTest, ZipOverAReadOnlyArchiveIsDenied) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "a");
  WriteFileBytes(folder / "a.zip", "keep");
  MakeReadOnly(folder / "a.zip");
  const ProcessResult result = Tolvane({"zip", folder / "a.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "tolvane: Access to " + (folder / "a.zip") + " was denied.\n");
  EXPECT_EQ(ReadFileBytes(folder / "a.zip"), "keep");
}

struct UnzipFailureCase {
  const char* what;
  std::string archive;
  const char* expectedError;  // after "tolvane: <folder>/pack.zip"
};

class CommandLineUnzipFailureTest : public testing::TestWithParam<UnzipFailureCase> {};

TEST_P(CommandLineUnzipFailureTest, NamesTheArchiveAndTheCause) {
  ScratchFolder folder;
  WriteFileBytes(folder / "pack.zip", GetParam().archive);
  const ProcessResult result = Tolvane({"unzip", folder / "pack.zip"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tolvane: " + (folder / "pack.zip") + GetParam().expectedError + "\n");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"pack.zip"});
}

std::string WithCrcMismatch() {
  std::string bytes = ArchiveOf("r.txt", "stored data", 0);
  bytes[30 + 5] ^= 0x20;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, CommandLineUnzipFailureTest,
    testing::Values(
        UnzipFailureCase{"NotAnArchive", "plain text, not an archive",
                         ": the archive is damaged or not a ZIP archive."},
        UnzipFailureCase{"CrcMismatch", WithCrcMismatch(),
                         ": the extracted data does not match its CRC-32; the archive is "
                         "damaged."},
        UnzipFailureCase{"ClimbsOut", ArchiveOf("../x", "x"),
                         ": the first entry \"../x\" leads outside the archive's folder; "
                         "nothing was extracted."},
        UnzipFailureCase{"FolderEntry", ArchiveOf("docs/", ""),
                         ": the first entry \"docs/\" names a folder, not a file; nothing was "
                         "extracted."}),
    [](const testing::TestParamInfo<UnzipFailureCase>& param) {
      return std::string(param.param.what);
    });

TEST(CommandLineTest, UnzipOfAMissingArchiveIsNotFound) {
  ScratchFolder folder;
  const ProcessResult result = Tolvane({"unzip", folder / "none.zip"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "tolvane: " + (folder / "none.zip") + " was not found.\n");
}

}  // namespace
