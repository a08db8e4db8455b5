// `tolvane list` and `tolvane test` against archives of the peer tools: the same names, sizes,
// dates and times as Info-ZIP's `unzip -l` shows, and every entry passes its check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_metadata.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin"};

constexpr const char* kZipfileWrite = R"(import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[2:]:
        z.write(name)
        if os.path.isdir(name):
            for inner in sorted(os.listdir(name)):
                z.write(os.path.join(name, inner))
)";

struct Peer {
  const char* program;
  std::vector<std::string> command;  // the archive's name, then the sources, follow
};

const Peer kPeers[] = {
    {"zip", {"zip", "-qr"}},
    {"7z", {"7z", "a", "-tzip", "-bso0", "-bsp0"}},
    {"bsdtar", {"bsdtar", "--format", "zip", "-cf"}},
    {"python3", {"python3", "-c", kZipfileWrite}},
};

// One entry as a listing shows it: size, date, time, name.
struct Row {
  std::string size, date, time, name;
  bool operator==(const Row&) const = default;
};

// The rows between the two rules of a listing; skip is the number of columns between the size
// and the date (the compressed size of tolvane's listing).
std::vector<Row> RowsOf(const std::string& listing, int skip) {
  std::vector<Row> rows;
  std::istringstream lines(listing);
  std::string line;
  int rules = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("---", 0) == 0) {
      ++rules;
      continue;
    }
    if (rules != 1) continue;
    std::istringstream words(line);
    Row row;
    std::string skipped;
    words >> row.size;
    for (int i = 0; i < skip; ++i) words >> skipped;
    words >> row.date >> row.time;
    std::getline(words >> std::ws, row.name);
    rows.push_back(row);
  }
  return rows;
}

TEST(ListInterop, ListsWhatUnzipListsForEveryPeersArchive) {
  for (const Peer& peer : kPeers) {
    if (!ProgramAvailable(peer.program)) GTEST_SKIP() << peer.program << " is not installed";
    ScratchFolder folder;
    WriteFileBytes(folder / "a.txt", TextLikeBytes(20000));
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    WriteFileBytes(folder / "sub/b b.bin", RandomBytes(3000));
    WriteFileBytes(folder / "sub/empty.txt", "");
    // Even seconds: the DOS time holds nothing finer.
    for (const char* name : {"a.txt", "sub/b b.bin", "sub/empty.txt", "sub"}) {
      SetModificationTime(folder / name, 1686817230);
    }
    std::vector<std::string> make = peer.command;
    for (const char* word : {"pack.zip", "a.txt", "sub"}) make.emplace_back(word);
    ASSERT_EQ(RunProcess(make, folder.path(), kEnvironment).exitStatus, 0) << peer.program;

    const ProcessResult theirs =
        RunProcess({"unzip", "-l", "pack.zip"}, folder.path(), kEnvironment);
    const ProcessResult ours =
        RunProcess({TOLVANE_BINARY, "list", "pack.zip"}, folder.path(), kEnvironment);
    ASSERT_EQ(theirs.exitStatus, 0) << peer.program;
    ASSERT_EQ(ours.exitStatus, 0) << peer.program << ours.err;
    // unzip -l shows the DOS word, which 7-Zip makes with the zone's offset of today rather
    // than of the date; the listing shows the true time, 10:20 in Berlin, which 7-Zip's NTFS
    // field and the others' DOS words (and extended timestamps) hold.
    std::vector<Row> expected = RowsOf(theirs.out, 0);
    for (Row& row : expected) row.time = "10:20";
    EXPECT_GE(expected.size(), 4u) << peer.program;
    EXPECT_EQ(RowsOf(ours.out, 1), expected) << peer.program << "\n" << ours.out << theirs.out;

    const ProcessResult tested =
        RunProcess({TOLVANE_BINARY, "test", "pack.zip"}, folder.path(), kEnvironment);
    EXPECT_EQ(tested.exitStatus, 0) << peer.program << tested.err;
    EXPECT_NE(tested.out.find("no errors"), std::string::npos) << peer.program;
  }
}

TEST(ListInterop, TestFindsTheDamagedEntryThatUnzipFinds) {
  ScratchFolder folder;
  WriteFileBytes(folder / "one.txt", TextLikeBytes(5000, 1));
  WriteFileBytes(folder / "two.txt", TextLikeBytes(5000, 2));
  ASSERT_EQ(
      RunProcess({"zip", "-q", "-0", "pack.zip", "one.txt", "two.txt"}, folder.path()).exitStatus,
      0);
  std::string bytes = ReadFileBytes(folder / "pack.zip");
  // The second entry's stored data: behind its local header and name, well before the
  // directory.
  const size_t second = bytes.find("two.txt");
  bytes[second + 7 + 28 + 100] ^= 0x20;
  WriteFileBytes(folder / "pack.zip", bytes);
  EXPECT_NE(RunProcess({"unzip", "-tq", "pack.zip"}, folder.path()).exitStatus, 0);
  const ProcessResult tested = RunProcess({TOLVANE_BINARY, "test", "pack.zip"}, folder.path());
  EXPECT_EQ(tested.exitStatus, 1);
  EXPECT_NE(tested.err.find("entry \"two.txt\""), std::string::npos) << tested.err;
  EXPECT_NE(tested.err.find("1 of 2 entries failed"), std::string::npos) << tested.err;
}

}  // namespace
