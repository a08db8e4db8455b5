// CZipReader takes a Zip64 end record and locator in front of the end record only when they
// are records: bytes that imitate them in a name or a comment never move the central directory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

constexpr uint32_t kMarker = 0xFFFFFFFF;

struct Row {
  std::string what;
  std::string archive;
  // When the archive opens: the first entry's name and data. A row with an empty name is
  // refused as damaged.
  std::string name;
  std::string data;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string PeerFixture(const std::string& name) {
  return ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/fuzz/corpus/reader_fuzz/" + name);
}

// The archive that round_trip_fuzz writes for an entry with this name and level, empty data,
// time 0 (stored as 1 January 1980) and no attributes: what the two inputs that failed the fuzz
// stage decode to.
std::string FuzzArchive(const ScratchFolder& folder, const std::string& name, int level) {
  return WriteArchive(folder / "fuzz.zip",
                      {{.name = name, .level = level, .dosDate = 0x00210000, .externalAttr = 0}});
}

// A Zip64 end record and locator that agree with the end record of the archive written from
// entry, placed so that they end where its central directory ends. place() puts the 76 bytes
// into the entry (as its name or comment); the offsets do not depend on what the bytes are.
template <typename Place>
Row ImitatedTrailer(const ScratchFolder& folder, const std::string& what, EntryToWrite entry,
                    Place place) {
  place(entry, std::string(76, 'i'));
  const ArchiveRecords probe = ReadArchiveRecords(WriteArchive(folder / "probe.zip", {entry}));
  Zip64EndRecordFields fields;
  fields.centralDirSize = probe.end.centralDirSize;
  fields.centralDirOffset = probe.end.centralDirOffset;
  const uint64_t recordStart = probe.endOffset - 76;
  const std::string trailer = Zip64EndRecord(fields) + Zip64Locator({.recordOffset = recordStart});
  place(entry, trailer);
  return {what, WriteArchive(folder / "imitated.zip", {entry}), entry.name, entry.data};
}

// The fields a built archive's Zip64 end record, locator and end record hold.
struct TrailerFields {
  Zip64EndRecordFields zip64;
  Zip64LocatorFields locator;
  EndRecordFields end;
};

// An archive built record by record whose end record holds markers where its Zip64 end record
// holds the values, after change; front goes in front.
Row BuiltZip64(const std::string& what, bool opens,
               const std::function<void(TrailerFields&)>& change, const std::string& front = "") {
  const std::string data = "values in the Zip64 end record\n";
  std::string compressed;
  const EntryRecord record = MakeEntry("built.txt", data, 8, &compressed);
  const std::string entry = LocalHeader(record) + compressed;
  const std::string central = CentralHeader(record);
  TrailerFields fields;
  fields.zip64.centralDirSize = central.size();
  fields.zip64.centralDirOffset = entry.size();
  fields.locator.recordOffset = entry.size() + central.size();
  fields.end.centralDirSize = kMarker;
  fields.end.centralDirOffset = kMarker;
  change(fields);
  const std::string archive = front + entry + central + Zip64EndRecord(fields.zip64) +
                              Zip64Locator(fields.locator) + EndRecord(fields.end);
  return {what, archive, opens ? record.name : "", opens ? data : ""};
}

void NoChange(TrailerFields&) {}

// The end record holds the directory's values itself, as Zip64 writers leave it when they fit.
void EndRecordValues(TrailerFields& f) {
  f.end.centralDirSize = static_cast<uint32_t>(f.zip64.centralDirSize);
  f.end.centralDirOffset = static_cast<uint32_t>(f.zip64.centralDirOffset);
}

// After EndRecordValues, change.
std::function<void(TrailerFields&)> WithEndRecordValues(
    const std::function<void(TrailerFields&)>& change) {
  return [change](TrailerFields& f) {
    EndRecordValues(f);
    change(f);
  };
}

class Zip64TrailerTest : public testing::Test {
 protected:
  ScratchFolder m_folder;
};

TEST_F(Zip64TrailerTest, TrailerCountsOnlyWhenItIsOne) {
  const ScratchFolder& folder = m_folder;
  auto asName = [](EntryToWrite& entry, const std::string& bytes) { entry.name = bytes; };
  auto asComment = [](EntryToWrite& entry, const std::string& bytes) { entry.comment = bytes; };
  // The names of the two inputs, which end each input, in hexadecimal.
  const std::string fuzzName1 = FromHex("504b060700f153650000f800504b060600400000");
  const std::string fuzzName2 = FromHex(
      "ff7fffff12000840ffffff9a6132504b0102708c0000919191504b06069191919191919191980091919191919191"
      "003d0001919191504b6206079991db919100510000000000ffffffffffffffff000801504b06070000504b0102"
      "81000840007400626300");
  const std::string zerosTrailer =
      "PK\x06\x06" + std::string(52, '\0') + "PK\x06\x07" + std::string(16, '\0');
  const std::string stdinArchive = PeerFixture("peer_info_zipstdin.zip");

  std::vector<Row> rows = {
      {"fuzz input AAtZAFBL...", FuzzArchive(folder, fuzzName1, 9), fuzzName1, ""},
      {"fuzz input AAr///9/...", FuzzArchive(folder, fuzzName2, 8), fuzzName2, ""},
      ImitatedTrailer(folder, "last entry's comment imitates a trailer",
                      {.name = "a.txt", .data = "behind an imitated trailer"}, asComment),
      ImitatedTrailer(folder, "name imitates a trailer", {.data = "named like a trailer"}, asName),
      {"name holds the signatures 52 and 16 bytes apart",
       WriteArchive(folder / "zeros.zip", {{.name = zerosTrailer, .data = "zeros"}}), zerosTrailer,
       "zeros"},
      {"zip - (real trailer)", stdinArchive, "-", "hello\n"},
      {"zip - with bytes in front", RandomBytes(100, 3) + stdinArchive, "-", "hello\n"},
      {"zip - with two entries", PeerFixture("peer_info_zipstdin_two.zip"), "-",
       "first entry, from standard input\n"},
      BuiltZip64("markers in the end record", true, NoChange),
      BuiltZip64("markers, bytes in front", true, NoChange, RandomBytes(300, 4)),
      BuiltZip64("entry count marker too", true,
                 [](TrailerFields& f) { f.end.entriesOnDisk = f.end.totalEntries = 0xFFFF; }),
      BuiltZip64("locator names disk 1", false, [](TrailerFields& f) { f.locator.recordDisk = 1; }),
      BuiltZip64("locator counts 2 disks", false,
                 [](TrailerFields& f) { f.locator.diskCount = 2; }),
      BuiltZip64("locator names the byte behind the record", false,
                 [](TrailerFields& f) { ++f.locator.recordOffset; }),
      BuiltZip64("record size short of the locator", false,
                 [](TrailerFields& f) { f.zip64.recordSize = 43; }),
      BuiltZip64("record names disk 1", false, [](TrailerFields& f) { f.zip64.diskNumber = 1; }),
      BuiltZip64("record's entry counts differ", false,
                 [](TrailerFields& f) { f.zip64.entriesOnDisk = 2; }),
      BuiltZip64("central directory reaches into the record", false,
                 [](TrailerFields& f) { ++f.zip64.centralDirSize; }),
      BuiltZip64("no central header at the record's offset", false,
                 [](TrailerFields& f) {
                   --f.zip64.centralDirOffset;
                   ++f.zip64.centralDirSize;
                 }),
      BuiltZip64("end record's size disagrees with the record's", false,
                 [](TrailerFields& f) {
                   f.end.centralDirSize = static_cast<uint32_t>(f.zip64.centralDirSize + 1);
                 }),
      BuiltZip64("record's count disagrees with the end record's", false,
                 [](TrailerFields& f) {
                   f.zip64.entriesOnDisk = 2;
                   f.zip64.totalEntries = 2;
                 }),
      // Whole Zip64 records count beside an end record that holds every value: they must agree
      // with it and describe one disk, or the archive is damaged.
      BuiltZip64("end record's values, the record's alike", true, EndRecordValues),
      BuiltZip64("end record's values, locator counts 0 disks", true,
                 WithEndRecordValues([](TrailerFields& f) { f.locator.diskCount = 0; })),
      BuiltZip64("end record's values, the record places the directory at 0", false,
                 WithEndRecordValues([](TrailerFields& f) { f.zip64.centralDirOffset = 0; })),
      BuiltZip64("end record's values, the record's size one less", false,
                 WithEndRecordValues([](TrailerFields& f) { --f.zip64.centralDirSize; })),
      BuiltZip64("end record's values, the record counts 2 entries", false,
                 WithEndRecordValues([](TrailerFields& f) {
                   f.zip64.entriesOnDisk = 2;
                   f.zip64.totalEntries = 2;
                 })),
      BuiltZip64("end record's values, the record names disk 1", false,
                 WithEndRecordValues([](TrailerFields& f) { f.zip64.diskNumber = 1; })),
      BuiltZip64("end record's values, the record's directory on disk 1", false,
                 WithEndRecordValues([](TrailerFields& f) { f.zip64.centralDirDisk = 1; })),
      BuiltZip64("end record's values, the record's entries on this disk differ", false,
                 WithEndRecordValues([](TrailerFields& f) { f.zip64.entriesOnDisk = 0; })),
      BuiltZip64("end record's values, locator names disk 1", false,
                 WithEndRecordValues([](TrailerFields& f) { f.locator.recordDisk = 1; })),
      BuiltZip64("end record's values, locator counts 2 disks", false,
                 WithEndRecordValues([](TrailerFields& f) { f.locator.diskCount = 2; })),
      BuiltZip64("end record's values, locator counts 0xFFFFFFFF disks", false,
                 WithEndRecordValues([](TrailerFields& f) { f.locator.diskCount = 0xFFFFFFFF; })),
      // Emptied by damage: a header starts where the directory is said to hold nothing.
      BuiltZip64("record's directory size 0", false,
                 [](TrailerFields& f) { f.zip64.centralDirSize = 0; }),
      BuiltZip64("record's entry count 0", false,
                 [](TrailerFields& f) { f.zip64.entriesOnDisk = f.zip64.totalEntries = 0; }),
      BuiltZip64("record's count and size 0", false,
                 [](TrailerFields& f) {
                   f.zip64.entriesOnDisk = f.zip64.totalEntries = 0;
                   f.zip64.centralDirSize = 0;
                 }),
      BuiltZip64("record's count and size 0, end record's count 0 too", false,
                 [](TrailerFields& f) {
                   f.zip64.entriesOnDisk = f.zip64.totalEntries = 0;
                   f.zip64.centralDirSize = 0;
                   f.end.entriesOnDisk = f.end.totalEntries = 0;
                 }),
  };
  for (const Row& row : rows) {
    const std::string path = WriteArchive(m_folder, row.archive);
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      ZipEntryInfo info{};
      std::string name(70000, '\0');
      reader.GetEntryInfo(&info, name.data(), static_cast<uint32_t>(name.size()), nullptr, 0,
                          nullptr, 0);
      name.resize(info.fileNameLength);
      EXPECT_EQ(name, row.name) << row.what;
      EXPECT_EQ(ReadWholeEntry(reader), row.data) << row.what;
      reader.Close();
    });
    EXPECT_EQ(caught.cause, row.name.empty() ? CZipException::badZipFile : 0) << row.what;
  }
}

// Both readings hold: the Zip64 records in the last comment agree with the end record, and the
// bytes in front hold a central header signature where those records would put the central
// directory. The end record's own reading wins.
TEST_F(Zip64TrailerTest, EndRecordReadingWinsWhenBothAreConsistent) {
  std::string compressed;
  EntryRecord record = MakeEntry("kept.txt", "the end record's reading\n", 8, &compressed);
  const std::string entry = LocalHeader(record) + compressed;
  record.comment = std::string(76, 'c');
  const uint64_t centralSize = CentralHeader(record).size();
  // The Zip64 records say the directory ends where they start (archive offset entry + central),
  // so their reading puts front - 76 bytes in front of the archive.
  const size_t front = 300;
  Zip64EndRecordFields fields;
  fields.centralDirSize = centralSize;
  fields.centralDirOffset = entry.size();
  record.comment =
      Zip64EndRecord(fields) + Zip64Locator({.recordOffset = entry.size() + centralSize});
  std::string frontBytes(front, 'f');
  frontBytes.replace(front - 76 + entry.size(), 4, "PK\x01\x02");
  const std::string archive = frontBytes + entry + CentralHeader(record) +
                              EndRecord({0, 0, 1, 1, static_cast<uint32_t>(centralSize),
                                         static_cast<uint32_t>(entry.size()), ""});
  CZipReader reader(WriteArchive(m_folder, archive).c_str());
  EXPECT_EQ(ReadWholeEntry(reader), "the end record's reading\n");
  reader.Close();
}

}  // namespace
