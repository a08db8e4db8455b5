// Unzip of every entry: where the entries go, each entry by the first entry's rules, and what a
// hostile archive or a hostile neighbour tries: nothing is made outside the target folder, no
// link is followed, nothing is left behind, and every skipped entry is reported.
#include "app/commands/extract_all_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/app/folder_swap.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr uint32_t kMadeByUnix = (3u << 8) | 20;

// One entry of an archive made byte by byte.
struct Entry {
  std::string name;
  std::string data{};
  uint32_t mode = 0;    // a Unix mode, type bits included, made by a Unix host; 0: by DOS
  uint32_t flag = 0;    // general purpose bits added
  uint32_t method = 8;  // any but 0 and 8 is stored as deflate under that number
  bool badCrc = false;
};

EntryBytes BytesOf(const Entry& entry) {
  EntryBytes bytes;
  bytes.record = MakeEntry(entry.name, entry.data, entry.method == 0 ? 0 : 8, &bytes.compressed);
  if (entry.mode != 0) {
    bytes.record.versionMadeBy = kMadeByUnix;
    bytes.record.externalAttr = entry.mode << 16;
  }
  bytes.record.flag |= entry.flag;
  bytes.record.method = entry.method;
  if (entry.badCrc) bytes.record.crc ^= 1;
  return bytes;
}

std::string ArchiveBytes(const std::vector<Entry>& entries) {
  std::vector<EntryBytes> bytes;
  bytes.reserve(entries.size());
  for (const Entry& entry : entries) bytes.push_back(BytesOf(entry));
  return Join(PartsOf(bytes));
}

std::vector<std::string> SkippedNames(const UnzipAllOutcome& outcome) {
  std::vector<std::string> names;
  for (const SkippedEntry& skipped : outcome.skipped) names.push_back(skipped.name.str());
  return names;
}

// A question that answers as told and remembers what it was asked about.
class CAnsweringQuestion : public CReplaceQuestion {
 public:
  explicit CAnsweringQuestion(bool answer) : m_answer(answer) {}
  bool MayReplace(const CString& path) override {
    asked.push_back(path.str());
    return m_answer;
  }
  std::vector<std::string> asked;

 private:
  bool m_answer;
};

// A hostile archive extracted into a new folder out: what out holds afterwards (nothing else
// anywhere, no temporary file) and the entries reported as skipped, in the directory's order.
struct HostileCase {
  const char* what;
  std::vector<Entry> entries;
  std::vector<std::string> tree;     // TreeOf(out)
  std::vector<std::string> skipped;  // the skipped entries' names
};

class HostileArchiveTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchiveTest, MakesOnlyWhatIsSafeInsideTheTargetAndReportsEachSkip) {
  const HostileCase& row = GetParam();
  ScratchFolder folder;
  ScratchFolder elsewhere;
  // Links in the archives lead to elsewhere, which must stay empty.
  std::vector<Entry> entries = row.entries;
  for (Entry& entry : entries) {
    if ((entry.mode & 0170000) == 0120000) entry.data = elsewhere.path();
  }
  WriteFileBytes(folder / "pack.zip", ArchiveBytes(entries));
  const std::string out = folder / "out";
  const UnzipAllOutcome outcome = UnzipAllEntries((folder / "pack.zip").c_str(), out.c_str());
  EXPECT_EQ(TreeOf(out), row.tree);
  EXPECT_EQ(SkippedNames(outcome), row.skipped);
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"out", "pack.zip"}));
  EXPECT_TRUE(elsewhere.List().empty());
  EXPECT_EQ(outcome.entries, row.entries.size());
  EXPECT_TRUE(outcome.createdTarget);
  EXPECT_EQ(outcome.failure, "");
  for (const SkippedEntry& skipped : outcome.skipped) {
    // Each message names the archive as given and the entry, or the file it was to give.
    const bool namesEntry = skipped.message.find("pack.zip: entry \"") != std::string::npos;
    const bool namesFile = skipped.message.rfind(out + "/", 0) == 0;
    EXPECT_TRUE(namesEntry || namesFile) << skipped.message;
  }
}

const uint32_t kLink = 0120777;
const uint32_t kFolder = 040755;
const uint32_t kFile = 0100644;

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    testing::Values(
        HostileCase{"NamesClimbingOut",
                    {{"../up.txt", "u"},
                     {"a/../../up.txt", "u"},
                     {"..\\up.txt", "u"},
                     {"a\\..\\..\\up.txt", "u"},
                     {"a/../in.txt", "i"}},
                    {"in.txt"},
                    {"../up.txt", "a/../../up.txt", "..\\up.txt", "a\\..\\..\\up.txt"}},
        // An absolute name is read inside the target, as every name is.
        HostileCase{"AbsoluteNames",
                    {{"/abs.txt", "a"}, {"//etc/x.txt", "x"}, {"\\win.txt", "w"}},
                    {"abs.txt", "etc/", "etc/x.txt", "win.txt"},
                    {}},
        HostileCase{"BackslashesSeparate", {{"w\\x\\y.txt", "y"}}, {"w/", "w/x/", "w/x/y.txt"}, {}},
        HostileCase{"FolderThenLinkOfItsNameThenAFileBelow",
                    {{"d/", "", kFolder}, {"d", "", kLink}, {"d/x.txt", "x", kFile}},
                    {"d/", "d/x.txt"},
                    {"d"}},
        HostileCase{"LinkThenAFileBelowIt",
                    {{"l", "", kLink}, {"l/x.txt", "x", kFile}, {"ld/", "", kLink | 0}},
                    {"l/", "l/x.txt"},
                    {"l", "ld/"}},
        HostileCase{"DuplicateNames",
                    {{"a.txt", "first"},
                     {"a.txt", "second"},
                     {"./a.txt", "third"},
                     {"d/", ""},
                     {"d/", ""},
                     {"d", "file over folder"},
                     {"f", "file"},
                     {"f/", ""}},
                    {"a.txt", "d/", "f"},
                    {"a.txt", "./a.txt", "d/", "d", "f/"}},
        HostileCase{"EntriesThatAreNoFilesContent",
                    {{"dev", "", 020644},
                     {"fifo", "", 010644},
                     {"socket", "", 0140644},
                     {"enc.txt", "e", 0, 1},
                     {"strong.txt", "s", 0, 0x41},
                     {"bzip2.txt", "b", 0, 0, 12},
                     {"crc.txt", "c", 0, 0, 8, true},
                     {"", "nameless"},
                     {"ok.txt", "ok"}},
                    {"ok.txt"},
                    {"dev", "fifo", "socket", "enc.txt", "strong.txt", "bzip2.txt", "crc.txt", ""}},
        HostileCase{"FileBelowAFile", {{"f", "file"}, {"f/x.txt", "x"}}, {"f"}, {"f/x.txt"}},
        HostileCase{"TheTargetFolderItself",
                    {{"./", ""}, {"", ""}, {"x/..", "dots"}, {"./a.txt", "a"}},
                    {"a.txt"},
                    {"", "x/.."}}),
    [](const testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.what); });

// A link standing in the target folder before the command runs is never gone through: the
// entries below it are skipped and its target keeps nothing of the archive.
TEST(UnzipAllEntries, NeverGoesThroughALinkThatStandsInTheTarget) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  MakeSymbolicLink(elsewhere.path(), folder / "d");
  WriteFileBytes(folder / "pack.zip", ArchiveBytes({{"d/", ""}, {"d/x.txt", "x"}}));
  const UnzipAllOutcome outcome = UnzipAllEntries((folder / "pack.zip").c_str(), "");
  EXPECT_EQ(SkippedNames(outcome), (std::vector<std::string>{"d/", "d/x.txt"}));
  EXPECT_TRUE(IsSymbolicLink(folder / "d"));
  EXPECT_TRUE(elsewhere.List().empty());
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"d", "pack.zip"}));
}

// Where the entries go: beside the archive when they share one top-level name, else into a new
// folder named after the archive, never one that stands there already; -d's folder as named.
struct TargetCase {
  const char* what;
  std::vector<Entry> entries;
  std::string archive;              // its name in the scratch folder
  std::vector<std::string> before;  // folders made first ("name/"), files ("name"), links ("name@")
  std::string directory;            // -d, relative to the scratch folder; empty: none
  std::string target;               // the outcome's target, relative to the scratch folder
  bool created;
  std::vector<std::string> tree;  // TreeOf(scratch folder) afterwards, the archive left out
};

class TargetFolderTest : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetFolderTest, EntriesGoWhereTheRuleSays) {
  const TargetCase& row = GetParam();
  ScratchFolder folder;
  ScratchFolder elsewhere;
  for (const std::string& name : row.before) {
    if (name.back() == '/') {
      ASSERT_EQ(mkdir((folder / name).c_str(), 0755), 0);
    } else if (name.back() == '@') {
      MakeSymbolicLink(elsewhere.path(), folder / name.substr(0, name.size() - 1));
    } else {
      WriteFileBytes(folder / name, "there before");
    }
  }
  WriteFileBytes(folder / row.archive, ArchiveBytes(row.entries));
  const std::string archive = folder / row.archive;
  const std::string directory = row.directory.empty() ? "" : folder / row.directory;
  const UnzipAllOutcome outcome = UnzipAllEntries(archive.c_str(), directory.c_str());
  EXPECT_EQ(outcome.target.str(), folder.path() + "/" + row.target);
  EXPECT_EQ(outcome.createdTarget, row.created);
  EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front().message;
  std::vector<std::string> tree = TreeOf(folder.path());
  tree.erase(std::remove(tree.begin(), tree.end(), row.archive), tree.end());
  EXPECT_EQ(tree, row.tree);
  // A link the user names is followed as named.
  EXPECT_EQ(elsewhere.List(), row.directory == "link" ? std::vector<std::string>{"a.txt"}
                                                      : std::vector<std::string>{});
}

const std::vector<Entry> kTwoTopLevelNames = {{"a.txt", "a"}, {"b/", ""}, {"b/c.txt", "c"}};
const std::vector<Entry> kOneTopLevelName = {{"top/", ""}, {"top/a.txt", "a"}};

INSTANTIATE_TEST_SUITE_P(
    Rules, TargetFolderTest,
    testing::Values(TargetCase{"SeveralNamesGoIntoANewFolder",
                               kTwoTopLevelNames,
                               "pack.zip",
                               {},
                               "",
                               "pack/",
                               true,
                               {"pack/", "pack/a.txt", "pack/b/", "pack/b/c.txt"}},
                    TargetCase{"TheNameIsCutAtTheFirstDot",
                               kTwoTopLevelNames,
                               "pack.tar.zip",
                               {},
                               "",
                               "pack/",
                               true,
                               {"pack/", "pack/a.txt", "pack/b/", "pack/b/c.txt"}},
                    TargetCase{"ALeadingDotStaysInTheName",
                               {{"a", "a"}, {"b", "b"}},
                               ".hidden.zip",
                               {},
                               "",
                               ".hidden/",
                               true,
                               {".hidden/", ".hidden/a", ".hidden/b"}},
                    TargetCase{"ANameThatIsTakenIsNeverReused",
                               kTwoTopLevelNames,
                               "pack.zip",
                               {"pack/", "pack (2)", "pack (3)@"},
                               "",
                               "pack (4)/",
                               true,
                               {"pack (2)", "pack (3)", "pack (4)/", "pack (4)/a.txt",
                                "pack (4)/b/", "pack (4)/b/c.txt", "pack/"}},
                    TargetCase{"OneTopLevelFolderGoesBesideTheArchive",
                               kOneTopLevelName,
                               "pack.zip",
                               {},
                               "",
                               "",
                               false,
                               {"top/", "top/a.txt"}},
                    TargetCase{"OneFileGoesBesideTheArchive",
                               {{"only.txt", "o"}},
                               "pack.zip",
                               {},
                               "",
                               "",
                               false,
                               {"only.txt"}},
                    TargetCase{"DirectoryMissingIsMade",
                               kTwoTopLevelNames,
                               "pack.zip",
                               {},
                               "out",
                               "out/",
                               true,
                               {"out/", "out/a.txt", "out/b/", "out/b/c.txt"}},
                    TargetCase{"DirectoryThereIsUsed",
                               kOneTopLevelName,
                               "pack.zip",
                               {"out/"},
                               "out/",
                               "out/",
                               false,
                               {"out/", "out/top/", "out/top/a.txt"}},
                    TargetCase{"DirectoryNamedThroughALinkFollowsIt",
                               {{"a.txt", "a"}},
                               "pack.zip",
                               {"link@"},
                               "link",
                               "link/",
                               false,
                               {"link"}}),
    [](const testing::TestParamInfo<TargetCase>& row) { return std::string(row.param.what); });

TEST(UnzipAllEntries, ADirectoryWhoseParentIsMissingIsNotMade) {
  ScratchFolder folder;
  WriteFileBytes(folder / "pack.zip", ArchiveBytes(kTwoTopLevelNames));
  const CaughtFailure failure = CatchFailure(
      [&] { UnzipAllEntries((folder / "pack.zip").c_str(), (folder / "no/out").c_str()); });
  EXPECT_EQ(failure.className, "CFileException");
  EXPECT_EQ(failure.fileName, folder / "no/");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"pack.zip"});
}

// Entries whose data overlap (one deflated block read as many files) are refused by the walk
// that decides the target: nothing is made at all.
TEST(UnzipAllEntries, OverlappingEntriesAreRefusedBeforeAnythingIsMade) {
  ScratchFolder folder;
  std::vector<EntryBytes> bytes = {BytesOf({"a.txt", std::string(4000, 'a')}),
                                   BytesOf({"b.txt", std::string(4000, 'a')})};
  ArchiveParts parts = PartsOf(bytes);
  parts.central[1].localHeaderOffset = parts.central[0].localHeaderOffset;
  WriteFileBytes(folder / "bomb.zip", Join(parts));
  const CaughtFailure failure =
      CatchFailure([&] { UnzipAllEntries((folder / "bomb.zip").c_str(), ""); });
  EXPECT_EQ(failure.cause, CZipException::badZipFile);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"bomb.zip"});
}

// A small archive whose data inflate to far more than the entry's stored size: the file is
// never written past the stored size, and an entry whose data do not check is not left.
TEST(UnzipAllEntries, ADeflateBombIsBoundedByTheStoredSize) {
  constexpr uint32_t kStoredSize = 1000;
  const std::string huge(64u << 20, '\0');
  const std::string inflated = RawDeflate(huge);
  ASSERT_LT(inflated.size(), 100000u);
  for (const bool crcOfStoredPart : {false, true}) {
    SCOPED_TRACE(crcOfStoredPart);
    ScratchFolder folder;
    EntryBytes bomb;
    bomb.record = MakeEntry("bomb.bin", huge, 8, &bomb.compressed);
    bomb.record.uncompressedSize = kStoredSize;
    if (crcOfStoredPart) bomb.record.crc = Crc32(huge.substr(0, kStoredSize));
    WriteFileBytes(folder / "bomb.zip", Join(PartsOf({bomb})));
    const UnzipAllOutcome outcome = UnzipAllEntries((folder / "bomb.zip").c_str(), "");
    const std::vector<std::string> tree = TreeOf(folder.path());
    if (outcome.files == 1) {
      EXPECT_EQ(tree, (std::vector<std::string>{"bomb.bin", "bomb.zip"}));
      EXPECT_EQ(ReadFileBytes(folder / "bomb.bin").size(), kStoredSize);
    } else {
      EXPECT_EQ(SkippedNames(outcome), std::vector<std::string>{"bomb.bin"});
      EXPECT_EQ(tree, std::vector<std::string>{"bomb.zip"});
    }
    // Data that do not check against the CRC-32 never give a file.
    if (!crcOfStoredPart) {
      EXPECT_EQ(outcome.files, 0u);
    }
  }
}

// 100 000 entries: 20 000 files in 100 folders, a folder's entries together as archivers write
// them, and then each name four times more: every file extracted once, with the first entry's
// data, and every later entry of a name reported, however many names came before.
TEST(UnzipAllEntries, AHundredThousandEntries) {
  constexpr int kEntries = 100000;
  constexpr int kFiles = 20000;
  const auto nameOf = [](int k) {
    return "d" + std::to_string(k % kFiles / 200) + "/f" + std::to_string(k % kFiles);
  };
  ScratchFolder folder;
  std::vector<EntryBytes> bytes;
  bytes.reserve(kEntries);
  for (int k = 0; k < kEntries; ++k) {
    EntryBytes entry;
    entry.record = MakeEntry(nameOf(k), std::to_string(k), 0, &entry.compressed);
    bytes.push_back(std::move(entry));
  }
  // More entries than the end record counts: the Zip64 records count them.
  const ArchiveParts parts = PartsOf(bytes);
  std::string archive = parts.localPart;
  for (const EntryRecord& central : parts.central) archive += CentralHeader(central);
  const uint64_t directorySize = archive.size() - parts.localPart.size();
  archive += Zip64EndRecord({.entriesOnDisk = kEntries,
                             .totalEntries = kEntries,
                             .centralDirSize = directorySize,
                             .centralDirOffset = parts.localPart.size()});
  archive += Zip64Locator({.recordOffset = parts.localPart.size() + directorySize});
  EndRecordFields end = parts.end;
  end.entriesOnDisk = end.totalEntries = 0xFFFF;
  archive += EndRecord(end);
  WriteFileBytes(folder / "many.zip", archive);
  const UnzipAllOutcome outcome = UnzipAllEntries((folder / "many.zip").c_str(), "");
  EXPECT_EQ(outcome.entries, static_cast<uint64_t>(kEntries));
  EXPECT_EQ(outcome.files, static_cast<uint64_t>(kFiles));
  ASSERT_EQ(outcome.skipped.size(), static_cast<size_t>(kEntries - kFiles));
  for (size_t k = 0; k < outcome.skipped.size(); k += 997) {
    EXPECT_EQ(outcome.skipped[k].name.str(), nameOf(kFiles + static_cast<int>(k)));
    EXPECT_NE(outcome.skipped[k].message.find("gives a name that an earlier entry gave"),
              std::string::npos);
  }
  EXPECT_EQ(outcome.target.str(), folder / "many/");
  EXPECT_EQ(TreeOf(folder / "many").size(), static_cast<size_t>(kFiles + 100));
  for (int k : {0, 199, 200, 12345, kFiles - 1}) {
    EXPECT_EQ(ReadFileBytes(folder / "many/" + nameOf(k)), std::to_string(k));
  }
}

// Modes never wider than the stored ones less the umask and never special; the stored times;
// a folder's time and mode given after its files, so a folder without write permission is
// still filled.
TEST(UnzipAllEntries, GivesTheStoredModesAndTimesFoldersLast) {
  constexpr time_t kFileTime = 1500000000;    // 2017-07-14 02:40:00 UTC
  constexpr time_t kFolderTime = 1400000000;  // 2014-05-13 16:53:20 UTC
  ScratchFolder folder;
  struct Made {
    Entry entry;
    time_t time;
    uint32_t permissions;  // under umask 027
  };
  const std::vector<Made> made = {
      {{"setuid", "s", 0104755}, kFileTime, 0750},
      {{"private", "p", 0100600}, kFileTime, 0600},
      {{"wide", "w", 0100666}, kFileTime, 0640},
      {{"sealed/", "", 040555}, kFolderTime, 0550},
      {{"sealed/inside", "i", 0100444}, kFileTime, 0440},
      {{"sticky/", "", 041777}, kFolderTime, 0750},
  };
  std::vector<EntryBytes> bytes;
  for (const Made& row : made) {
    EntryBytes entry = BytesOf(row.entry);
    entry.record.extra = ExtendedTimestampExtra(1, {static_cast<uint32_t>(row.time)});
    bytes.push_back(entry);
  }
  WriteFileBytes(folder / "modes.zip", Join(PartsOf(bytes)));
  const mode_t umaskBefore = umask(027);
  const UnzipAllOutcome outcome =
      UnzipAllEntries((folder / "modes.zip").c_str(), (folder / "out").c_str());
  umask(umaskBefore);
  EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front().message;
  EXPECT_EQ(outcome.files, 4u);
  EXPECT_EQ(outcome.folders, 2u);
  for (const Made& row : made) {
    SCOPED_TRACE(row.entry.name);
    const std::string path = folder / "out/" + row.entry.name;
    EXPECT_EQ(PermissionBits(path), row.permissions);
    EXPECT_EQ(ModificationTime(path), row.time);
  }
  EXPECT_EQ(chmod((folder / "out/sealed").c_str(), 0755), 0);
}

// The no-clobber rule holds for every file: an existing file is replaced only when the question
// allows it, without a question always; the other entries are extracted either way.
TEST(UnzipAllEntries, AsksBeforeReplacingEachExistingFile) {
  for (const int answer : {0, 1, -1}) {  // refuse, allow, no question
    SCOPED_TRACE(answer);
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
    WriteFileBytes(folder / "out/a.txt", "old a");
    WriteFileBytes(folder / "pack.zip", ArchiveBytes({{"a.txt", "new a"}, {"b.txt", "new b"}}));
    CAnsweringQuestion question(answer == 1);
    const UnzipAllOutcome outcome =
        UnzipAllEntries((folder / "pack.zip").c_str(), (folder / "out").c_str(), nullptr,
                        answer == -1 ? nullptr : &question);
    EXPECT_EQ(ReadFileBytes(folder / "out/a.txt"), answer == 0 ? "old a" : "new a");
    EXPECT_EQ(ReadFileBytes(folder / "out/b.txt"), "new b");
    EXPECT_EQ(TreeOf(folder / "out"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(question.asked, answer == -1 ? std::vector<std::string>{}
                                           : std::vector<std::string>{folder / "out/a.txt"});
    if (answer == 0) {
      ASSERT_EQ(outcome.skipped.size(), 1u);
      EXPECT_EQ(outcome.skipped[0].message,
                folder / "out/a.txt" + ": already exists; not replaced.");
    } else {
      EXPECT_TRUE(outcome.skipped.empty());
    }
  }
}

// Each file operation of a kind fails in turn, once or from then on (a disk that stays full):
// no temporary file is left anywhere, a file that is there holds its entry's data, and
// every file entry that gave no file is reported, or the command failed before it made anything.
TEST(UnzipAllEntries, AFailingFileOperationLeavesNothingBehindAndIsReported) {
  const std::vector<Entry> entries = {{"d/", "", kFolder},
                                      {"d/a.txt", "aaa", kFile},
                                      {"d/e/b.txt", "bbb", kFile},
                                      {"c.txt", "ccc", kFile}};
  const FileOperation kinds[] = {
      FileOperation::open,         FileOperation::read,          FileOperation::write,
      FileOperation::seek,         FileOperation::position,      FileOperation::length,
      FileOperation::close,        FileOperation::rename,        FileOperation::remove,
      FileOperation::status,       FileOperation::setStatus,     FileOperation::sync,
      FileOperation::createFolder, FileOperation::createUnnamed, FileOperation::link};
  // A file takes its name by a rename or, where it was made without one, by a link.
  int namingFailures = 0;
  for (const FileOperation kind : kinds) {
    int reportedFailures = 0;
    for (const bool keepsFailing : {false, true}) {
      for (int call = 1;; ++call) {
        SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " call " + std::to_string(call) +
                     (keepsFailing ? " on" : ""));
        ASSERT_LT(call, 1000);
        ScratchFolder folder;
        WriteFileBytes(folder / "pack.zip", ArchiveBytes(entries));
        const std::string out = folder / "out";
        UnzipAllOutcome outcome;
        CaughtFailure failure;
        bool fired = false;
        {
          NthFileFault fault(
              {.operation = kind, .failingCall = call, .keepsFailing = keepsFailing});
          failure = CatchFailure(
              [&] { outcome = UnzipAllEntries((folder / "pack.zip").c_str(), out.c_str()); });
          fired = fault.Fired();
        }
        const std::vector<std::string> skipped = SkippedNames(outcome);
        const std::vector<std::string> allowed = {"d/", "d/a.txt", "d/e/", "d/e/b.txt", "c.txt"};
        if (PathExists(out)) {
          for (const std::string& name : TreeOf(out)) {
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
          }
        }
        for (const Entry& entry : entries) {
          if (entry.data.empty()) continue;
          const std::string path = out + "/" + entry.name;
          const bool reported =
              std::find(skipped.begin(), skipped.end(), entry.name) != skipped.end();
          if (PathExists(path)) {
            EXPECT_EQ(ReadFileBytes(path), entry.data) << entry.name;
          } else {
            EXPECT_TRUE(failure.thrown || reported || !outcome.failure.empty()) << entry.name;
          }
        }
        reportedFailures += static_cast<int>(failure.thrown || !outcome.skipped.empty() ||
                                             !outcome.failure.empty());
        // A failure that ends the command comes before anything is made.
        if (failure.thrown && PathExists(out)) {
          EXPECT_TRUE(TreeOf(out).empty());
        }
        if (!fired) {
          EXPECT_FALSE(failure.thrown) << failure.message;
          EXPECT_TRUE(outcome.skipped.empty());
          EXPECT_EQ(outcome.files, 3u);
          break;
        }
      }
    }
    // Every extraction opens, reads, writes, closes and names files and makes folders.
    if (kind == FileOperation::open || kind == FileOperation::read ||
        kind == FileOperation::write || kind == FileOperation::close ||
        kind == FileOperation::createFolder) {
      EXPECT_GT(reportedFailures, 0) << static_cast<int>(kind);
    }
    if (kind == FileOperation::rename || kind == FileOperation::link) {
      namingFailures += reportedFailures;
    }
  }
  EXPECT_GT(namingFailures, 0);
}

// What a progress display hears: one file, the archive, of every entry's bytes, and the bytes
// done rising to that sum, skipped entries counted as done.
class CRecordingProgress : public CProgressObserver {
 public:
  void BeginFile(const CString& name, uint64_t totalBytes) override {
    begun.push_back(name.str());
    total = totalBytes;
  }
  void Advance(uint64_t doneBytes) override {
    EXPECT_GE(doneBytes, done);
    done = doneBytes;
  }
  std::vector<std::string> begun;
  uint64_t total = 0;
  uint64_t done = 0;
};

TEST(UnzipAllEntries, ProgressCoversTheWholeArchive) {
  ScratchFolder folder;
  const std::string big(3u << 20, 'b');
  WriteFileBytes(folder / "pack.zip",
                 ArchiveBytes({{"a.txt", "aaaa"}, {"../skipped", "sss"}, {"big.bin", big}}));
  CRecordingProgress progress;
  const std::string archive = folder / "pack.zip";
  const UnzipAllOutcome outcome =
      UnzipAllEntries(archive.c_str(), (folder / "out").c_str(), &progress);
  EXPECT_EQ(outcome.files, 2u);
  EXPECT_EQ(progress.begun, std::vector<std::string>{archive});
  EXPECT_EQ(progress.total, 4 + 3 + big.size());
  EXPECT_EQ(progress.done, progress.total);
}

// A hostile user who may write the target swaps the folder d for a link to elsewhere before
// each file operation in turn: nothing reaches elsewhere, no temporary file is left, and every
// entry is extracted into the folder the command holds or reported.
TEST(UnzipAllEntries, AFolderSwappedForALinkIsNeverGoneThrough) {
  const std::vector<Entry> entries = {{"d/", "", kFolder},
                                      {"d/a.txt", "a", kFile},
                                      {"d/e/", "", kFolder},
                                      {"d/e/b.txt", "b", kFile},
                                      {"c.txt", "c", kFile}};
  // The names the folder may hold: the entries', under d or under the folder moved aside.
  std::vector<std::string> allowed = {"c.txt", "d", "d.moved/"};
  for (const Entry& entry : entries) {
    if (entry.name.rfind("d/", 0) == 0) {
      allowed.push_back(entry.name);
      allowed.push_back("d.moved/" + entry.name.substr(2));
    }
  }
  int steps = 0;
  for (int step = 0; step == 0 || step <= steps; ++step) {
    SCOPED_TRACE(step);
    ScratchFolder folder;
    ScratchFolder elsewhere;
    WriteFileBytes(folder / "pack.zip", ArchiveBytes(entries));
    ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
    UnzipAllOutcome outcome;
    const std::string out = folder / "out";
    const FolderSwap swap = RunSwappingFolder(
        {.folder = out + "/d", .elsewhere = elsewhere.path(), .within = out + "/d", .step = step},
        [&] { outcome = UnzipAllEntries((folder / "pack.zip").c_str(), out.c_str()); });
    if (step == 0) steps = swap.steps;
    EXPECT_TRUE(elsewhere.List().empty());
    for (const std::string& name : TreeOf(out)) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
    }
    // Each file entry gave its file in the folder held, or is reported.
    const std::vector<std::string> skipped = SkippedNames(outcome);
    for (const std::string name : {"d/a.txt", "d/e/b.txt", "c.txt"}) {
      const bool inD = name.rfind("d/", 0) == 0;
      std::string path = out + "/";
      path += name;
      const bool made = PathExists(path) && !(inD && IsSymbolicLink(out + "/d"));
      const bool madeAside = inD && PathExists(out + "/d.moved/" + name.substr(2));
      const bool reported = std::find(skipped.begin(), skipped.end(), name) != skipped.end();
      EXPECT_TRUE(made || madeAside || reported) << name;
    }
    EXPECT_EQ(outcome.failure, "");
    if (!swap.swapped) {
      EXPECT_TRUE(outcome.skipped.empty());
      EXPECT_EQ(outcome.files, 3u);
    }
  }
  EXPECT_GT(steps, 5);
}

}  // namespace
