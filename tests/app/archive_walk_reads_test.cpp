// List and Test read an archive as the reader's walk reads it and no more: each entry's central
// header is read once, when the walk makes the entry current, and Test reads each entry's local
// header and data once besides.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/commands/archive_listing.h"
#include "app/commands/archive_test.h"
#include "archive/zip_reader.h"
#include "platform/core/fault_injection.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

// Counts the platform's operations on the file at one path while it lives.
class OperationCount {
 public:
  explicit OperationCount(std::string path) {
    State() = {std::move(path), 0};
    m_previous = SetFileFaultHook(&Hook);
  }
  ~OperationCount() { SetFileFaultHook(m_previous); }
  OperationCount(const OperationCount&) = delete;
  OperationCount& operator=(const OperationCount&) = delete;
  int Operations() const { return State().operations; }

 private:
  struct Counted {
    std::string path;
    int operations = 0;
  };
  static Counted& State() {
    static Counted counted;
    return counted;
  }
  static int Hook(FileOperation, const char* path) {
    if (path != nullptr && State().path == path) ++State().operations;
    return 0;
  }
  FileFaultHook m_previous;
};

// The pieces TestArchive reads an entry in: larger than every entry here, so one read takes a
// whole entry, as it does in TestArchive.
constexpr uint32_t kPiece = 256 * 1024;

// The operations of the reader's own walk of the archive at path: opening it, making every entry
// current in turn, with readEntries reading each through its check, and letting the reader go,
// as both commands do.
int WalkOperations(const std::string& path, bool readEntries) {
  const OperationCount count(path);
  {
    CZipReader reader(path.c_str());
    do {
      if (readEntries) {
        ReadWholeEntry(reader, kPiece);
        reader.CloseEntry();
      }
    } while (reader.GoToNextEntry());
  }
  return count.Operations();
}

// Entries whose names take each way to text: ASCII, UTF-8 with its flag, code page 437, and a
// name behind a central extra field and a comment, so that a header read again for the name
// costs reads of its own.
std::vector<EntryToWrite> Entries() {
  std::vector<EntryToWrite> entries;
  for (int i = 0; i < 6; ++i) {
    EntryToWrite entry;
    entry.name = "entry " + std::to_string(i) + (i % 3 == 1 ? "-r\xC3\xA9sum\xC3\xA9" : "") +
                 (i % 3 == 2 ? "-\x81" : "") + ".txt";
    entry.data = TextLikeBytes(3000 + 1000 * i, i + 1);
    entry.comment = i % 2 == 0 ? "a comment" : "";
    entry.globalExtra = i % 2 == 0 ? std::string(
                                         "\xFE\xCA\x04\x00"
                                         "abcd",
                                         8)
                                   : "";
    entries.push_back(entry);
  }
  return entries;
}

TEST(ArchiveWalkReads, ListReadsTheArchiveAsTheWalkAloneDoes) {
  ScratchFolder folder;
  const std::string path = folder / "walk.zip";
  WriteArchive(path, Entries());
  const int walk = WalkOperations(path, false);
  const OperationCount count(path);
  EXPECT_EQ(ListArchive(path.c_str()).size(), Entries().size());
  EXPECT_EQ(count.Operations(), walk);
}

TEST(ArchiveWalkReads, TestReadsTheArchiveAsTheWalkReadingEveryEntryDoes) {
  ScratchFolder folder;
  const std::string path = folder / "walk.zip";
  WriteArchive(path, Entries());
  const int walk = WalkOperations(path, true);
  const OperationCount count(path);
  const ArchiveTestOutcome outcome = TestArchive(path.c_str());
  EXPECT_EQ(outcome.entries, Entries().size());
  EXPECT_EQ(outcome.failedEntries, 0u) << outcome.firstFailure;
  EXPECT_EQ(count.Operations(), walk);
}

}  // namespace
