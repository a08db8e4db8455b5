// The List and Test commands: every entry of an archive, in the directory's order, read from
// the directory alone or through each entry's CRC-32 check; an archive that fails as a whole
// ends them, an entry that fails is counted and the next one tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/archive_listing.h"
#include "app/commands/archive_test.h"
#include "archive/zip_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

// Builds one entry per pair, in the list's order, so a test can match entry i with kContents[i].
// Each record can still be edited before PartsOf and Join turn the entries into archive bytes.
std::vector<EntryBytes> EntriesOf(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<EntryBytes> entries;
  for (const auto& [name, data] : list) {
    EntryBytes entry;
    // Method 8 is deflate. The call fills entry.compressed through the pointer, so it has to come
    // before the entry is copied into the vector.
    entry.record = MakeEntry(name, data, 8, &entry.compressed);
    entries.push_back(entry);
  }
  return entries;
}

// The tests pick entries by index: 0 is a folder without data, 1 a file of 5000 equal bytes that
// deflate shrinks, so its two sizes differ, and 2 a short file.
const std::vector<std::pair<std::string, std::string>> kContents = {
    {"docs/", ""}, {"docs/a.txt", std::string(5000, 'a')}, {"b.bin", "bee"}};

TEST(ListArchive, GivesEveryEntrysNameSizesAndTimeInTheDirectorysOrder) {
  ScratchFolder folder;
  std::vector<EntryBytes> entries = EntriesOf(kContents);
  // A DOS date and time packs years since 1980, month, day, hour, minute and two-second units: 44
  // gives 2024, then January 5, 14:30, with the seconds left at 0.
  entries[1].record.dosDate = (44u << 25) | (1u << 21) | (5u << 16) | (14u << 11) | (30u << 5);
  const std::string path = folder / "l.zip";
  WriteFileBytes(path, Join(PartsOf(entries)));

  const std::vector<ListedEntry> listed = ListArchive(path.c_str());
  // Stops the test here on a wrong count, since the loop below indexes kContents and entries by
  // the listing's size.
  ASSERT_EQ(listed.size(), 3u);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].name.str(), kContents[i].first);
    EXPECT_EQ(listed[i].size, kContents[i].second.size());
    EXPECT_EQ(listed[i].compressedSize, entries[i].compressed.size());
  }
  std::tm local{};
  // A DOS time carries no zone and is taken as local time, so it is read back in local time and
  // the fields match in whichever zone the test runs.
  ASSERT_NE(localtime_r(&listed[1].modTime, &local), nullptr);
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_mon + 1, 1);
  EXPECT_EQ(local.tm_mday, 5);
  EXPECT_EQ(local.tm_hour, 14);
  EXPECT_EQ(local.tm_min, 30);
}

TEST(ListArchive, DamagedDirectoryFailsTheListingNamingTheArchive) {
  ScratchFolder folder;
  ArchiveParts parts = PartsOf(EntriesOf(kContents));
  // Two central headers now point at one local header, while the local entries themselves stay
  // intact.
  parts.central[2].localHeaderOffset = parts.central[1].localHeaderOffset;
  const std::string path = folder / "bad.zip";
  WriteFileBytes(path, Join(parts));
  const CaughtFailure failure = CatchFailure([&] { ListArchive(path.c_str()); });
  EXPECT_EQ(failure.cause, CZipException::badZipFile);
  EXPECT_EQ(failure.fileName, path);
}

TEST(TestArchive, GoodArchivePassesEveryEntry) {
  ScratchFolder folder;
  const std::string path = folder / "good.zip";
  WriteFileBytes(path, Join(PartsOf(EntriesOf(kContents))));
  const ArchiveTestOutcome outcome = TestArchive(path.c_str());
  EXPECT_EQ(outcome.entries, 3u);
  EXPECT_EQ(outcome.failedEntries, 0u);
  EXPECT_EQ(outcome.firstFailure, "");
}

TEST(TestArchive, FailedEntriesAreCountedAndTheRestStillTested) {
  ScratchFolder folder;
  std::vector<EntryBytes> entries = EntriesOf(kContents);
  // Flipping one bit guarantees a value other than the right one, while the compressed data still
  // inflates.
  entries[1].record.crc ^= 1;     // a CRC-32 mismatch
  entries[2].record.flag |= 1;    // encrypted
  entries.push_back(entries[0]);  // a folder entry again, sound
  // Placed last, after both failing entries, it is reached only if the walk goes on past them.
  entries.back().record.name = "z/";
  const std::string path = folder / "mixed.zip";
  WriteFileBytes(path, Join(PartsOf(entries)));
  const ArchiveTestOutcome outcome = TestArchive(path.c_str());
  EXPECT_EQ(outcome.entries, 4u);
  EXPECT_EQ(outcome.failedEntries, 2u);
  // Both docs/a.txt and b.bin fail; the message kept is that of the earlier one in the directory.
  EXPECT_EQ(outcome.firstFailure,
            path +
                ": entry \"docs/a.txt\": the extracted data does not match its CRC-32; the "
                "archive is damaged.");
}

TEST(TestArchive, ArchiveThatIsNoneFailsAsAWhole) {
  ScratchFolder folder;
  const std::string path = folder / "text.zip";
  WriteFileBytes(path, "not an archive");
  // The 14 bytes are fewer than the 22 of the smallest end-of-directory record, so there is no
  // entry to count and the call throws.
  EXPECT_EQ(CatchFailure([&] { TestArchive(path.c_str()); }).cause, CZipException::badZipFile);
}

}  // namespace
