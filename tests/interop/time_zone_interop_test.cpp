// Modification times across time zones: an archive written in UTC and extracted in Berlin gives
// the source's exact time, whichever of Tolvane and the peers wrote it and extracts it. The DOS
// word alone holds the writer's local time, two hours off in a Berlin summer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/interop/peer_extraction.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::string> kWriterZone = {"LC_ALL=C.UTF-8", "TZ=UTC"};
const std::vector<std::string> kReaderZone = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin"};

// 1 August 2019 07:30:14 UTC, 09:30:14 in Berlin; even, for the DOS word's two-second steps.
constexpr time_t kSourceTime = 1564644614;
constexpr time_t kBerlinSummerOffset = 7200;

constexpr const char* kSourceData = "written in UTC\n";

time_t ModificationTime(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mtime : -1;
}

// notes.txt in folder, last modified at kSourceTime.
void WriteSource(const ScratchFolder& folder) {
  WriteFileBytes(folder / "notes.txt", kSourceData);
  const struct timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder / "notes.txt").c_str(), times, 0), 0);
}

class TimeZoneInterop : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"zip", "unzip", "7z", "bsdtar"}) {
      ASSERT_TRUE(ProgramAvailable(tool)) << tool << " is not installed";
    }
  }
};

struct PeerWriter {
  const char* label;
  std::vector<std::string> argv;  // writes pack.zip from notes.txt
  time_t expected;                // what `tolvane unzip` in Berlin gives
};

TEST_F(TimeZoneInterop, TolvaneUnzipInAnotherZoneGivesTheTrueTimeOfPeersArchives) {
  const PeerWriter writers[] = {
      // Info-ZIP's extended timestamp field and 7-Zip's NTFS field carry the time in UTC.
      {"zip", {"zip", "-q", "pack.zip", "notes.txt"}, kSourceTime},
      {"bsdtar", {"bsdtar", "--format", "zip", "-cf", "pack.zip", "notes.txt"}, kSourceTime},
      {"7z with NTFS times",
       {"7z", "a", "-tzip", "-mtc=on", "-bd", "pack.zip", "notes.txt"},
       kSourceTime},
      // Without extra fields only the DOS word's UTC reading is left, read as Berlin time.
      {"zip -X", {"zip", "-q", "-X", "pack.zip", "notes.txt"}, kSourceTime - kBerlinSummerOffset},
  };
  for (const PeerWriter& writer : writers) {
    ScratchFolder out;
    WriteSource(out);
    const ProcessResult written = RunProcess(writer.argv, out.path(), kWriterZone);
    ASSERT_EQ(written.exitStatus, 0) << writer.label << ": " << written.out << written.err;
    std::remove((out / "notes.txt").c_str());
    const ProcessResult unzipped =
        RunProcess({TOLVANE_BINARY, "unzip", "pack.zip"}, out.path(), kReaderZone);
    ASSERT_EQ(unzipped.exitStatus, 0) << writer.label << ": " << unzipped.err;
    EXPECT_EQ(ReadFileBytes(out / "notes.txt"), kSourceData) << writer.label;
    EXPECT_EQ(ModificationTime(out / "notes.txt"), writer.expected) << writer.label;
  }
}

TEST_F(TimeZoneInterop, PeersInAnotherZoneGiveTheTrueTimeOfTolvanesArchive) {
  ScratchFolder folder;
  WriteSource(folder);
  const ProcessResult zipped =
      RunProcess({TOLVANE_BINARY, "zip", "notes.txt"}, folder.path(), kWriterZone);
  ASSERT_EQ(zipped.exitStatus, 0) << zipped.err;
  const PeerExtraction peers = ExtractWithPeers(folder / "notes.zip", folder.path(), kReaderZone);
  EXPECT_EQ(peers.unzip.exitStatus, 0) << peers.unzip.err;
  EXPECT_EQ(peers.sevenZip.exitStatus, 0) << peers.sevenZip.out;
  EXPECT_EQ(peers.bsdtar.exitStatus, 0) << peers.bsdtar.err;
  for (const char* tool : {"unzip", "7z", "bsdtar"}) {
    EXPECT_EQ(ModificationTime(folder / (std::string(tool) + "-out/notes.txt")), kSourceTime)
        << tool;
  }
}

}  // namespace
