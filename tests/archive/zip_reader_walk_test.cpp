// CZipReader's walk through every entry: the order of the central directory, each entry read
// and checked on its own, and the directories and entry layouts it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"first.txt", "the first entry\n"},
    {"folder/", ""},
    {"folder/second.bin", std::string(70000, 'x') + "tail"},
    {"third.txt", "3"}};

std::string CurrentName(CZipReader& reader) {
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  std::string name(info.fileNameLength + 1, '\0');
  reader.GetEntryInfo(nullptr, name.data(), static_cast<uint32_t>(name.size()), nullptr, 0, nullptr,
                      0);
  name.pop_back();
  return name;
}

// The names and data of every entry, walking from the first; raises what the walk raises.
std::vector<std::pair<std::string, std::string>> WalkAll(const std::string& path) {
  CZipReader reader(path.c_str());
  std::vector<std::pair<std::string, std::string>> seen;
  reader.GoToFirstEntry();
  do {
    const std::string name = CurrentName(reader);
    const std::string data = ReadWholeEntry(reader);
    reader.CloseEntry();
    seen.emplace_back(name, data);
  } while (reader.GoToNextEntry());
  return seen;
}

std::vector<EntryBytes> EntryBytesOf(const std::vector<std::pair<std::string, std::string>>& list,
                                     uint32_t method = 8) {
  std::vector<EntryBytes> bytes;
  for (const auto& [name, data] : list) {
    EntryBytes entry;
    entry.record = MakeEntry(name, data, method, &entry.compressed);
    bytes.push_back(entry);
  }
  return bytes;
}

TEST(ZipReaderWalk, VisitsEveryEntryInTheDirectorysOrderAndStopsAfterTheLast) {
  ScratchFolder folder;
  const std::string path = WriteArchive(folder, ArchiveOfEntries(kEntries));
  EXPECT_EQ(WalkAll(path), kEntries);

  // Past the end the last entry stays current, and the walk starts again from the first.
  CZipReader reader(path.c_str());
  while (reader.GoToNextEntry()) {
  }
  EXPECT_FALSE(reader.GoToNextEntry());
  EXPECT_EQ(CurrentName(reader), "third.txt");
  reader.GoToFirstEntry();
  EXPECT_EQ(CurrentName(reader), "first.txt");
  ASSERT_TRUE(reader.GoToNextEntry());
  EXPECT_EQ(CurrentName(reader), "folder/");
}

TEST(ZipReaderWalk, EntryLeftOpenIsReleasedWithoutItsCheck) {
  ScratchFolder folder;
  CZipReader reader(WriteArchive(folder, ArchiveOfEntries(kEntries)).c_str());
  reader.OpenEntry();
  char piece[4];
  reader.ReadEntryData(piece, sizeof piece);
  ASSERT_TRUE(reader.GoToNextEntry());
  char buffer[16];
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(buffer, sizeof buffer); }).cause,
            CZipException::badFuncParam);
}

TEST(ZipReaderWalk, DamagedEntryBehindGoodOnesFailsOnlyItsOwnCheck) {
  ScratchFolder folder;
  std::vector<EntryBytes> entries = EntryBytesOf(kEntries, 0);
  entries[2].compressed[100] ^= 1;
  CZipReader reader(WriteArchive(folder, Join(PartsOf(entries))).c_str());
  ASSERT_TRUE(reader.GoToNextEntry());
  ASSERT_TRUE(reader.GoToNextEntry());
  ReadWholeEntry(reader);
  EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badCrc);
  ASSERT_TRUE(reader.GoToNextEntry());
  EXPECT_EQ(ReadWholeEntry(reader), "3");
  EXPECT_NO_THROW(reader.CloseEntry());
}

TEST(ZipReaderWalk, Zip64FieldsOfALaterEntryAreRead) {
  ScratchFolder folder;
  ArchiveParts parts = PartsOf(EntryBytesOf(kEntries));
  EntryRecord& last = parts.central.back();
  const uint64_t offset = last.localHeaderOffset;
  last.extra = Zip64CentralExtra({last.uncompressedSize, last.compressedSize, offset});
  last.uncompressedSize = last.compressedSize = last.localHeaderOffset = 0xFFFFFFFF;
  parts.end.centralDirSize += static_cast<uint32_t>(last.extra.size());
  EXPECT_EQ(WalkAll(WriteArchive(folder, Join(parts))), kEntries);
}

// A change to a good archive's parts, or to its joined bytes, that the walk must refuse.
struct Damage {
  const char* what;
  std::function<void(ArchiveParts&)> change;
  std::function<void(std::string&)> patch = [](std::string&) {};
};

// The last central header's comment length claims bytes behind the directory's end.
void StretchLastComment(std::string& bytes) {
  const size_t commentLengthAt = bytes.size() - 22 - 46 - std::string("third.txt").size() + 32;
  bytes[commentLengthAt] = 30;
}

const Damage kDamages[] = {
    {"the count names more entries than the directory holds",
     [](ArchiveParts& p) { p.end.entriesOnDisk = p.end.totalEntries = 5; }},
    {"the directory holds more headers than the count",
     [](ArchiveParts& p) { p.end.entriesOnDisk = p.end.totalEntries = 3; }},
    {"the last header reaches past the directory's end", [](ArchiveParts&) {}, StretchLastComment},
    {"two entries start at the same local header",
     [](ArchiveParts& p) { p.central[3].localHeaderOffset = p.central[0].localHeaderOffset; }},
    {"an entry's local header lies inside the data of another",
     [](ArchiveParts& p) { p.central[3].localHeaderOffset = p.central[2].localHeaderOffset + 40; }},
    {"an entry's data reaches into the next one's header",
     [](ArchiveParts& p) { p.central[2].compressedSize += 1000; }},
    {"an entry names another disk", [](ArchiveParts& p) { p.central[1].diskNumberStart = 1; }},
};

TEST(ZipReaderWalk, RefusesDirectoriesAndLayoutsThatDisagree) {
  for (const Damage& damage : kDamages) {
    ScratchFolder folder;
    ArchiveParts parts = PartsOf(EntryBytesOf(kEntries));
    damage.change(parts);
    std::string bytes = Join(parts);
    damage.patch(bytes);
    const std::string path = WriteArchive(folder, bytes);
    // The archive opens: the first entry is sound in every case.
    CZipReader reader(path.c_str());
    EXPECT_EQ(CatchZipError([&] {
                while (reader.GoToNextEntry()) {
                }
              }).cause,
              CZipException::badZipFile)
        << damage.what;
  }
}

// Two one-byte entries whose first local header claims an extra field that takes in the second
// entry's header, so that its data would start inside the second entry; only the local header
// tells, so the overlap shows when the first entry opens.
ArchiveParts FirstLocalHeaderStretched() {
  ArchiveParts parts = PartsOf(EntryBytesOf({{"a.txt", "a"}, {"b.txt", "b"}}));
  const size_t extraLengthAt = 28;
  parts.localPart[extraLengthAt] = 40;
  return parts;
}

TEST(ZipReaderWalk, OverlapThatOnlyTheLocalHeaderShowsIsRefusedInEitherOrder) {
  ScratchFolder folder;
  ArchiveParts inOrder = FirstLocalHeaderStretched();
  CZipReader first(WriteArchive(folder, Join(inOrder), "in-order.zip").c_str());
  first.OpenEntry();
  EXPECT_EQ(CatchZipError([&] { first.GoToNextEntry(); }).cause, CZipException::badZipFile);

  ArchiveParts reversed = FirstLocalHeaderStretched();
  std::swap(reversed.central[0], reversed.central[1]);
  CZipReader second(WriteArchive(folder, Join(reversed), "reversed.zip").c_str());
  ASSERT_TRUE(second.GoToNextEntry());
  EXPECT_EQ(CatchZipError([&] { second.OpenEntry(); }).cause, CZipException::badZipFile);
}

TEST(ZipReaderWalk, ManyEntriesWalkInOrder) {
  ScratchFolder folder;
  std::vector<std::pair<std::string, std::string>> many;
  many.reserve(3000);
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(i);
    many.emplace_back(std::string("e").append(number), number);
  }
  const std::string path = WriteArchive(folder, ArchiveOfEntries(many));
  EXPECT_EQ(WalkAll(path), many);
}

}  // namespace
