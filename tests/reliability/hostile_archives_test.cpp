// Archives built byte by byte to mislead the Unzip command: names that climb out of the
// archive's folder (also through letter case or a symbolic link), folder names, empty and
// overlong names, sizes that lie, overlapping records, confusing end records, and archives cut
// short. Each ends in a clear error or in correct extraction inside the archive's folder, and
// nothing anywhere else changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/unzip_command.h"
#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "tests/reliability/run_outcome.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = "the data of the first entry\n";

// root/outer/data holds the archive and a folder sub; beside it stand outer/DATA, which a
// case-blind containment test would let in, and outer/elsewhere, where data/link points.
class Layout {
 public:
  Layout() {
    fs::create_directories(Folder() + "/sub");
    fs::create_directories(m_root / "outer/DATA");
    fs::create_directories(m_root / "outer/elsewhere");
    fs::create_directory_symlink(m_root / "outer/elsewhere", Folder() + "/link");
  }
  std::string Root() const { return m_root.path(); }
  std::string Folder() const { return m_root / "outer/data"; }
  std::string Archive() const { return Folder() + "/pack.zip"; }

  // Every path under root with its content ("<folder>" or "<link>" for those).
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
      const std::string path = entry.path();
      if (entry.is_symlink()) {
        tree[path] = "<link>";
      } else if (entry.is_directory()) {
        tree[path] = "<folder>";
      } else {
        tree[path] = ReadFileBytes(path);
      }
    }
    return tree;
  }

 private:
  ScratchFolder m_root;
};

// What a case must end in.
struct Expectation {
  RunOutcome::Kind kind;    // succeeded, zipError or fileError
  int cause = 0;            // the exception's cause; 0: any cause of that kind
  std::string extracted;    // the file's path inside the archive's folder, on success
  bool mayExtract = false;  // a failure may instead be the correct extraction of extracted
};

Expectation Extracts(const std::string& name) { return {RunOutcome::succeeded, 0, name}; }
Expectation Refused() { return {RunOutcome::zipError, CZipException::badZipFile, ""}; }
Expectation BadPath() { return {RunOutcome::fileError, CFileException::badPath, ""}; }
// Damage that may go unseen where the bytes the entry needs are still all there: then the
// extracted file must be exactly the entry's data, its CRC-32 checked.
Expectation RefusedOrExtracts(const std::string& name) {
  return {RunOutcome::zipError, CZipException::badZipFile, name, true};
}
Expectation DamageOrExtracts(const std::string& name) {
  return {RunOutcome::zipError, 0, name, true};
}

// Runs the Unzip command on archive in a fresh layout and checks the outcome, that nothing
// changed outside the archive's folder, and that the folder holds nothing but the archive and
// what was extracted.
void ExpectUnzip(const std::function<std::string(const Layout&)>& archive,
                 const Expectation& expected) {
  const Layout layout;
  WriteFileBytes(layout.Archive(), archive(layout));
  auto before = layout.Tree();
  RunOutcome outcome;
  RecordOutcome([&] { UnzipFirstEntry(CString(layout.Archive())); }, outcome);

  const bool extracted = outcome.kind == RunOutcome::succeeded && expected.mayExtract;
  if (!extracted) {
    ASSERT_EQ(outcome.kind, expected.kind)
        << KindName(outcome.kind) << " cause " << outcome.cause << " " << outcome.fileName;
  }
  if (!extracted && expected.cause != 0) {
    EXPECT_EQ(outcome.cause, expected.cause);
  }
  if (outcome.kind == RunOutcome::zipError) {
    EXPECT_EQ(outcome.fileName, layout.Archive());
  }
  auto after = layout.Tree();
  if (outcome.kind == RunOutcome::succeeded) {
    const std::string target = layout.Folder() + "/" + expected.extracted;
    ASSERT_EQ(after.count(target), 1u) << "not extracted to " << target;
    EXPECT_EQ(after[target], kData);
    struct stat status {};
    ASSERT_EQ(lstat(target.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    after.erase(target);
  }
  EXPECT_EQ(after, before) << "files changed beside the archive or outside its folder";
}

struct HostileCase {
  const char* name;
  std::function<std::string(const Layout&)> archive;
  Expectation expected;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

std::string Repeated(const std::string& unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// Two central headers for one local header: the second entry lies on top of the first.
std::string OverlappingEntries() {
  std::string compressed;
  EntryRecord entry = MakeEntry("first.txt", kData, 8, &compressed);
  const std::string local = LocalHeader(entry) + compressed;
  EntryRecord second = entry;
  second.name = "second.txt";
  const std::string directory = CentralHeader(entry) + CentralHeader(second);
  EndRecordFields end;
  end.entriesOnDisk = end.totalEntries = 2;
  end.centralDirSize = static_cast<uint32_t>(directory.size());
  end.centralDirOffset = static_cast<uint32_t>(local.size());
  return local + directory + EndRecord(end);
}

// The central directory's offset points into the entry's data.
std::string DirectoryInsideTheData() {
  std::string compressed;
  const EntryRecord entry = MakeEntry("a.txt", kData, 0, &compressed);
  const std::string local = LocalHeader(entry) + compressed;
  const std::string directory = CentralHeader(entry);
  EndRecordFields end;
  end.centralDirSize = static_cast<uint32_t>(directory.size());
  end.centralDirOffset = 10;
  return local + directory + EndRecord(end);
}

// A comment that holds a whole end record of its own, which describes nothing.
std::string CommentHoldingAnEndRecord() {
  EndRecordFields fake;
  fake.centralDirSize = 46;
  fake.centralDirOffset = 0x00FFFFFF;
  return ArchiveOf("a.txt", kData, {.archiveComment = "note: " + EndRecord(fake)});
}

// A second end record behind the first, which describes the same central directory.
std::string TwoEndRecords() {
  std::string compressed;
  const EntryRecord entry = MakeEntry("a.txt", kData, 8, &compressed);
  const std::string local = LocalHeader(entry) + compressed;
  const std::string directory = CentralHeader(entry);
  EndRecordFields end;
  end.centralDirSize = static_cast<uint32_t>(directory.size());
  end.centralDirOffset = static_cast<uint32_t>(local.size());
  return local + directory + EndRecord(end) + EndRecord(end);
}

std::string SizesBeyondTheData(uint32_t method) {
  std::string compressed;
  EntryRecord entry = MakeEntry("a.txt", kData, method, &compressed);
  entry.compressedSize = entry.uncompressedSize = 0x7FFFFF00;
  return OneEntryArchive(entry, compressed, entry);
}

std::string StoredShorterThanItsSize() {
  std::string compressed;
  EntryRecord entry = MakeEntry("a.txt", kData, 0, &compressed);
  entry.compressedSize = entry.uncompressedSize / 2;
  return OneEntryArchive(entry, compressed.substr(0, entry.compressedSize), entry);
}

std::string DeflatedShorterThanItsSize() {
  std::string compressed;
  EntryRecord entry = MakeEntry("a.txt", kData, 8, &compressed);
  entry.uncompressedSize += 100;
  return OneEntryArchive(entry, compressed, entry);
}

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      {"ParentFolder", [](const Layout&) { return ArchiveOf("../x.txt", kData); }, Refused()},
      {"ClimbsThroughASubfolder", [](const Layout&) { return ArchiveOf("sub/../../x.txt", kData); },
       Refused()},
      {"ClimbsTwoLevels", [](const Layout&) { return ArchiveOf("a/../../../x.txt", kData); },
       Refused()},
      {"EscapesThroughLetterCase", [](const Layout&) { return ArchiveOf("../DATA/x.txt", kData); },
       Refused()},
      {"EscapesThroughASymbolicLink", [](const Layout&) { return ArchiveOf("link/x.txt", kData); },
       Refused()},
      {"ResolvesToTheFolderItself", [](const Layout&) { return ArchiveOf("../data", kData); },
       Refused()},
      {"StaysInsideAfterClimbing", [](const Layout&) { return ArchiveOf("sub/../x.txt", kData); },
       Extracts("x.txt")},
      {"IntoAnExistingSubfolder", [](const Layout&) { return ArchiveOf("sub/x.txt", kData); },
       Extracts("sub/x.txt")},
      {"AbsoluteNameOfAFileOutside",
       [](const Layout& layout) { return ArchiveOf(layout.Root() + "/escaped.txt", kData); },
       BadPath()},
      {"AbsoluteNameAtTheRoot", [](const Layout&) { return ArchiveOf("/x.txt", kData); },
       Extracts("x.txt")},
      {"FolderEntry", [](const Layout&) { return ArchiveOf("dir/", ""); }, Refused()},
      {"DotEntry", [](const Layout&) { return ArchiveOf("sub/.", ""); }, Refused()},
      {"EmptyName", [](const Layout&) { return ArchiveOf("", kData); }, Refused()},
      {"ComponentLongerThan255Bytes",
       [](const Layout&) { return ArchiveOf(std::string(256, 'n'), kData); }, BadPath()},
      {"Component255BytesLong",
       [](const Layout&) { return ArchiveOf(std::string(255, 'n'), kData); },
       Extracts(std::string(255, 'n'))},
      {"NameLongerThanPathMax",
       [](const Layout&) { return ArchiveOf(Repeated("sub/", 1100) + "x.txt", kData); }, BadPath()},
      {"DeclaredSizesFarBeyondTheDeflatedData", [](const Layout&) { return SizesBeyondTheData(8); },
       Refused()},
      {"DeclaredSizesFarBeyondTheStoredData", [](const Layout&) { return SizesBeyondTheData(0); },
       Refused()},
      {"StoredEntryShorterThanItsSize", [](const Layout&) { return StoredShorterThanItsSize(); },
       Refused()},
      {"DeflateStreamEndsBeforeItsSize", [](const Layout&) { return DeflatedShorterThanItsSize(); },
       Refused()},
      {"TwoEntriesOnOneLocalHeader", [](const Layout&) { return OverlappingEntries(); },
       Extracts("first.txt")},
      {"DirectoryOffsetInsideTheData", [](const Layout&) { return DirectoryInsideTheData(); },
       Refused()},
      {"CommentHoldingAnEndRecord", [](const Layout&) { return CommentHoldingAnEndRecord(); },
       Refused()},
      {"CommentHoldingTheSignatureOnly",
       [](const Layout&) { return ArchiveOf("a.txt", kData, {.archiveComment = "PK\x05\x06"}); },
       Extracts("a.txt")},
      {"TwoEndRecords", [](const Layout&) { return TwoEndRecords(); }, Refused()},
      {"EndRecordAtTheSearchLimit",
       [](const Layout&) {
         return ArchiveOf("a.txt", kData, {.archiveComment = std::string(65535, 'c')});
       },
       Extracts("a.txt")},
      {"EndRecordJustBeyondTheSearchLimit",
       [](const Layout&) {
         return ArchiveOf("a.txt", kData, {.archiveComment = std::string(65535, 'c')}) + "x";
       },
       Refused()},
  };
  return cases;
}

class HostileArchiveTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchiveTest, EndsInAClearErrorOrInsideTheFolder) {
  ExpectUnzip(GetParam().archive, GetParam().expected);
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Unzip, HostileArchiveTest, ::testing::ValuesIn(Cases()), CaseName);

// Every prefix of a small archive, cut at each byte and so at each record boundary. Without
// the end record's signature nothing is an archive; a prefix that cuts the end record or its
// comment short reads the missing bytes as zeros, which either fail the end record's checks
// or still describe the whole entry, which then extracts exactly.
TEST(TruncatedArchiveTest, EveryPrefixIsRefusedOrExtractsExactly) {
  const std::string comment = "comment";
  for (const uint32_t method : {0u, 8u}) {
    const std::string whole =
        ArchiveOf("a.txt", kData, {.method = method, .archiveComment = comment});
    const size_t endRecordStart = whole.size() - comment.size() - 22;
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE("method " + std::to_string(method) + ", first " + std::to_string(length) +
                   " of " + std::to_string(whole.size()) + " bytes");
      ExpectUnzip([&](const Layout&) { return whole.substr(0, length); },
                  length < endRecordStart + 4 ? Refused() : RefusedOrExtracts("a.txt"));
    }
  }
}

// The entry's data cut at each byte while the central directory and the end record stay
// whole behind it (with their offsets moved to match): the entry runs into the directory, and
// the command reports damage instead of leaving a short or wrong file. Only where inflate
// needs none of the missing bytes may the entry extract, and then exactly.
TEST(TruncatedArchiveTest, EntryDataCutShortAtEveryByteIsDamage) {
  for (const uint32_t method : {0u, 8u}) {
    std::string compressed;
    const EntryRecord entry = MakeEntry("a.txt", kData, method, &compressed);
    for (size_t length = 0; length < compressed.size(); ++length) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(length) + " of " +
                   std::to_string(compressed.size()) + " data bytes");
      ExpectUnzip(
          [&](const Layout&) {
            return OneEntryArchive(entry, compressed.substr(0, length), entry);
          },
          DamageOrExtracts("a.txt"));
    }
  }
}

}  // namespace
