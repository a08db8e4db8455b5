// The Unzip command on real archives: where the first entry lands, with what time and
// attributes, and what stays after each way it can fail.
#include "app/commands/unzip_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "platform/core/calendar_time.h"
#include "platform/core/file_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/record_builder.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

// Packed as ZIP stores it, date in the upper 16 bits and time in the lower. 0x285D is year 20
// after 1980, month 2, day 29; 0x6DAF is hour 13, minute 45 and 15 units of two seconds, hence 30.
constexpr uint32_t kLeapDay = 0x285D6DAF;  // 29 February 2000 13:45:30

// An archive data/pack.zip in a scratch folder that also holds a sibling folder DATA.
class UnzipCommandTest : public testing::Test {
 protected:
  // The two folders differ in case alone, so a containment check that compared paths without
  // regard to case would take DATA for the archive's own folder. The case SiblingOfOtherCase
  // relies on this pair.
  void SetUp() override {
    mkdir((m_root / "data").c_str(), 0755);
    mkdir((m_root / "DATA").c_str(), 0755);
  }
  std::string Archive() const { return m_root / "data/pack.zip"; }
  std::string Data(const std::string& name) const { return m_root / ("data/" + name); }
  void WriteArchive(const std::string& bytes) const { WriteFileBytes(Archive(), bytes); }
  void Unzip() const { UnzipFirstEntry(Archive().c_str()); }
  // Runs the command where a failure is expected. If it succeeds nothing is thrown here either, so
  // callers notice a missing failure through their checks of the class name, cause or message.
  CaughtFailure UnzipFailure() const {
    return CatchFailure([this] { Unzip(); });
  }
  // The whole scratch folder, not just data, so that a file that escaped to the root or to DATA
  // shows up as well as one left behind. Folders end in a slash, and paths are relative to the
  // root.
  std::vector<std::string> Tree() const { return TreeOf(m_root.path()); }

  ScratchFolder m_root;
};

// Every round extracts to the same name, so from the second round on the previous round's file is
// replaced too. A shorter file after a longer one, as when the method changes from 70000 bytes
// back to 0, would show any old tail left standing.
TEST_F(UnzipCommandTest, FirstEntryLandsBesideTheArchiveByteForByte) {
  for (unsigned method : {0u, 8u}) {
    for (size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u, 70000u}) {
      const std::string data = TextLikeBytes(size, static_cast<unsigned>(size));
      WriteArchive(ArchiveOf("report.txt", data, {.method = method}));
      Unzip();
      EXPECT_EQ(ReadFileBytes(Data("report.txt")), data) << method << " " << size;
      EXPECT_FALSE(IsSymbolicLink(Data("report.txt")));
    }
  }
  // After all fourteen extractions the archive and one target are all that stands in data; a
  // temporary file left by any round would appear here.
  EXPECT_EQ(Tree(),
            (std::vector<std::string>{"DATA/", "data/", "data/pack.zip", "data/report.txt"}));
}

// ZIP times carry no zone and are read as local time. The fixed zone has one date in winter time
// and one in summer time, so a conversion that ignored daylight saving would miss one of them by
// an hour.
TEST_F(UnzipCommandTest, StoredTimeBecomesLastWriteAndNowLastAccess) {
  ScopedTimeZone zone("Europe/Berlin");
  // Builds the packed form by hand: the date is (41 * 16 + 7) * 32 + 15 = 0x52EF, and the time is
  // (13 * 64 + 45) * 32 + 15 = 0x6DAF, the same time of day as kLeapDay. Seconds are stored
  // halved, so 15 stands for 30.
  const uint32_t summer = static_cast<uint32_t>(((2021 - 1980) * 16 + 7) * 32 + 15) << 16 |
                          static_cast<uint32_t>((13 * 64 + 45) * 32 + 15);
  for (uint32_t dosDate : {kLeapDay, summer}) {
    WriteArchive(ArchiveOf("t.txt", "time", {.dosDate = dosDate}));
    // Read before the extraction, so an access time at or after it must come from the run itself.
    // Both stored dates lie years back and would fail the comparison if they were used for the
    // access time as well.
    const time_t before = CurrentTime();
    Unzip();
    EXPECT_EQ(ModificationTime(Data("t.txt")), dosDate == kLeapDay
                                                   ? LocalTime(2000, 2, 29, 13, 45, 30)
                                                   : LocalTime(2021, 7, 15, 13, 45, 30));
    EXPECT_GE(AccessTime(Data("t.txt")), before);
  }
}

// The low byte of externalAttr holds DOS attributes (0x01 read-only, 0x02 hidden, 0x04 system,
// 0x20 archive) and its upper 16 bits a Unix mode. That mode counts only if the high byte of
// versionMadeBy names a Unix host, which is 3, as in the default 0x0314.
struct AttributeCase {
  const char* what;
  uint32_t externalAttr;
  mode_t expectedBits;  // with umask 022
  uint32_t versionMadeBy = 0x0314;
};

class UnzipAttributeTest : public UnzipCommandTest,
                           public testing::WithParamInterface<AttributeCase> {};

TEST_P(UnzipAttributeTest, StoredAttributesAreAppliedWithoutSpecialBits) {
  // The mask belongs to the whole process. It is pinned so that the expected bits do not depend on
  // the caller's shell, and put back before the assertions, one of which can leave the test early.
  const mode_t previousMask = umask(022);
  WriteArchive(ArchiveOf("a.txt", "attributes",
                         {.dosDate = kLeapDay,
                          .externalAttr = GetParam().externalAttr,
                          .versionMadeBy = GetParam().versionMadeBy}));
  Unzip();
  umask(previousMask);
  EXPECT_EQ(PermissionBits(Data("a.txt")), GetParam().expectedBits);
  // Uses lstat so that a link would not pass for the file it leads to. This matters for the cases
  // whose stored mode names a pipe, device, socket or folder: the result must still be a regular
  // file.
  struct stat status {};
  ASSERT_EQ(lstat(Data("a.txt").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
}

// Without a usable Unix mode a file gets 0666 less the umask, 0644, and the read-only bit then
// takes away all write bits, giving 0444. UnixModeReadOnlyBit goes from 0664 to 0644 to 0444. For
// Invalid, applying the all-ones mode would end at 0555; the expected 0444 shows that the mode is
// ignored and only the read-only bit is honoured.
INSTANTIATE_TEST_SUITE_P(
    Attributes, UnzipAttributeTest,
    testing::Values(AttributeCase{"Archive", 0x20, 0644}, AttributeCase{"Normal", 0x00, 0644},
                    AttributeCase{"ReadOnly", 0x21, 0444},
                    AttributeCase{"HiddenSystem", 0x26, 0644},
                    AttributeCase{"UnixMode", 0100640u << 16, 0640},
                    AttributeCase{"UnixModeReadOnlyBit", (0100664u << 16) | 0x01, 0444},
                    AttributeCase{"SetuidSetgidSticky", 0107755u << 16, 0755},
                    // A mode that names another file type still gives its permission bits:
                    // a pipe (a piped secret), a character device, a socket, a folder.
                    AttributeCase{"UnixPipe", 010600u << 16, 0600},
                    AttributeCase{"UnixCharacterDevice", 020600u << 16, 0600},
                    AttributeCase{"UnixSocket", 0140600u << 16, 0600},
                    AttributeCase{"UnixFolderLessTheUmask", 040777u << 16, 0755},
                    AttributeCase{"UnixPipeWithSetuid", 014700u << 16, 0700},
                    AttributeCase{"UnixModeWithoutType", 0600u << 16, 0600},
                    AttributeCase{"UnixModeLessTheUmask", 0100777u << 16, 0755},
                    AttributeCase{"UnixModeFromDosHostIgnored", 0100600u << 16, 0644, 0x0014},
                    AttributeCase{"UnixModeFromNtfsHostIgnored", 0100600u << 16, 0644, 0x0A3F},
                    AttributeCase{"Invalid", 0xFFFFFFFF, 0444},
                    AttributeCase{"InvalidFromDosHost", 0xFFFFFFFF, 0444, 0}),
    [](const testing::TestParamInfo<AttributeCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the what texts
      // of the parameter tables in this file are written without spaces.
      return std::string(param.param.what);
    });

// Each file holds its own name as content, so the check of the bytes also tells which entry was
// extracted. The sources are removed from the root before the run to keep the expected tree down
// to what the command made.
TEST_F(UnzipCommandTest, LaterEntriesAreNeverExtracted) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(m_root / name, name);
  RunZipTool(m_root.path(), {"data/pack.zip", "a.txt", "b.txt", "c.txt"});
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::remove((m_root / name).c_str());
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("a.txt")), "a.txt");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"DATA/", "data/", "data/a.txt", "data/pack.zip"}));
}

TEST_F(UnzipCommandTest, EntriesStoredAndDeflatedByZipExtract) {
  const std::string data = TextLikeBytes(9000);
  WriteFileBytes(m_root / "r.txt", data);
  // The zip tool stores at -0 and deflates at -9. It would add to an archive that already exists,
  // so the old one is removed first; in the first round there is none and the failed removal does
  // no harm.
  for (const char* level : {"-0", "-9"}) {
    std::remove(Archive().c_str());
    RunZipTool(m_root.path(), {level, "data/pack.zip", "r.txt"});
    Unzip();
    EXPECT_EQ(ReadFileBytes(Data("r.txt")), data) << level;
  }
}

TEST_F(UnzipCommandTest, EntryInAnExistingSubfolderLandsThere) {
  mkdir(Data("docs").c_str(), 0755);
  WriteArchive(ArchiveOf("docs/report.txt", "in docs"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("docs/report.txt")), "in docs");
}

TEST_F(UnzipCommandTest, DotDotThatStaysInsideLandsInTheFolder) {
  WriteArchive(ArchiveOf("docs/../report.txt", "inside"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "inside");
}

// The offsets inside the archive are written without regard to the 21 bytes of text in front, so
// each is 21 too small for this file. The reader has to find that shift itself to reach the entry.
TEST_F(UnzipCommandTest, ArchiveWithDataInFrontExtracts) {
  WriteArchive("a self-extractor stub" + ArchiveOf("report.txt", "behind a stub"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "behind a stub");
}

TEST_F(UnzipCommandTest, ExistingTargetIsReplaced) {
  WriteFileBytes(Data("report.txt"), "older");
  WriteArchive(ArchiveOf("report.txt", "newer"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "newer");
}

// Opening the target for writing would follow the link and overwrite victim.txt. The three checks
// together show that the name now holds a regular extraction and that the file behind the old link
// was left alone.
TEST_F(UnzipCommandTest, SymbolicLinkAtTheTargetIsReplacedNotWrittenThrough) {
  WriteFileBytes(m_root / "DATA/victim.txt", "keep me");
  MakeSymbolicLink(m_root / "DATA/victim.txt", Data("report.txt"));
  WriteArchive(ArchiveOf("report.txt", "extracted"));
  Unzip();
  EXPECT_FALSE(IsSymbolicLink(Data("report.txt")));
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "extracted");
  EXPECT_EQ(ReadFileBytes(m_root / "DATA/victim.txt"), "keep me");
}

// Renaming over a file needs write permission on the folder, not on the file, so a rename alone
// would replace a read-only target without complaint. The refusal has to come from a look at the
// target itself, and it must leave content, time and tree as they were.
TEST_F(UnzipCommandTest, ReadOnlyEntryExtractsReadOnlyAndThenRefusesToBeReplaced) {
  WriteArchive(ArchiveOf("report.txt", "first", {.dosDate = kLeapDay, .externalAttr = 0x21}));
  Unzip();
  EXPECT_EQ(PermissionBits(Data("report.txt")) & 0222, 0u);
  const time_t time = ModificationTime(Data("report.txt"));
  const std::vector<std::string> before = Tree();
  WriteArchive(ArchiveOf("report.txt", "second", {.dosDate = kLeapDay, .externalAttr = 0x20}));
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.className, "CFileException");
  EXPECT_EQ(failure.cause, CFileException::accessDenied);
  EXPECT_EQ(failure.message, Data("report.txt") + ": access denied.");
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "first");
  EXPECT_EQ(ModificationTime(Data("report.txt")), time);
  EXPECT_EQ(Tree(), before);
}

// Entries refused before anything is created.
struct RefusedEntryCase {
  const char* what;
  const char* name;
};

class RefusedEntryTest : public UnzipCommandTest,
                         public testing::WithParamInterface<RefusedEntryCase> {};

// The folder docs is made first so that the names which pass through it or name it are refused for
// where they lead, not because a folder is missing. The message must quote the name as stored; for
// the empty name that is a bare pair of quotes.
TEST_P(RefusedEntryTest, IsABadArchiveAndCreatesNothing) {
  mkdir(Data("docs").c_str(), 0755);
  WriteArchive(ArchiveOf(GetParam().name, "payload"));
  const std::vector<std::string> before = Tree();
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.className, "CUnsafeEntryException");
  EXPECT_EQ(failure.cause, CZipException::badZipFile);
  EXPECT_EQ(failure.fileName, Archive());
  EXPECT_NE(failure.message.find(std::string("\"") + GetParam().name + "\""), std::string::npos)
      << failure.message;
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedEntryTest,
    testing::Values(RefusedEntryCase{"ClimbsOut", "../report.txt"},
                    RefusedEntryCase{"ClimbsOutDeeper", "docs/../../report.txt"},
                    RefusedEntryCase{"SiblingOfOtherCase", "../DATA/x"},
                    RefusedEntryCase{"FolderEntry", "docs/"}, RefusedEntryCase{"EmptyName", ""},
                    RefusedEntryCase{"TheFolderItself", "docs/.."}),
    [](const testing::TestParamInfo<RefusedEntryCase>& param) {
      return std::string(param.param.what);
    });

// With -r the tool writes an entry for docs/ ahead of the file in it. The command does not skip on
// to docs/report.txt: the first entry alone decides, and the folder is not created under data
// either.
TEST_F(UnzipCommandTest, FolderEntryFirstAsZipRecursesIsRefused) {
  mkdir((m_root / "docs").c_str(), 0755);
  WriteFileBytes(m_root / "docs/report.txt", "inside");
  RunZipTool(m_root.path(), {"-r", "data/pack.zip", "docs"});
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.message,
            Archive() +
                ": the first entry \"docs/\" names a folder, not a file; nothing was "
                "extracted.");
  EXPECT_FALSE(PathExists(Data("docs")));
}

// Bit 0 of the flags marks encryption and bit 6 strong encryption; each is refused alone and both
// together. The compressed data is intact and both headers carry the same flags, so nothing but
// the flag can cause the refusal.
TEST_F(UnzipCommandTest, EncryptedEntryIsRefusedBeforeAnythingIsCreated) {
  for (uint32_t flag : {0x01u, 0x40u, 0x41u}) {
    SCOPED_TRACE(flag);
    std::string compressed;
    EntryRecord entry = MakeEntry("secret.txt", "not really encrypted", 8, &compressed);
    entry.flag = flag;
    WriteArchive(OneEntryArchive(entry, compressed, entry));
    const std::vector<std::string> before = Tree();
    const CaughtFailure failure = UnzipFailure();
    EXPECT_EQ(failure.className, "CUnsafeEntryException");
    EXPECT_EQ(failure.message,
              Archive() +
                  ": the first entry \"secret.txt\" is encrypted, which Tolvane cannot extract; "
                  "nothing was extracted.");
    EXPECT_EQ(Tree(), before);
  }
}

// The second name reads as docs/../../x, one level above data, so it is refused only if
// backslashes are turned into separators before the containment check. The final tree also shows
// that no file was made with a backslash in its name.
TEST_F(UnzipCommandTest, BackslashesSeparateFoldersAndNoNameHoldsOne) {
  mkdir(Data("docs").c_str(), 0755);
  WriteArchive(ArchiveOf("docs\\report.txt", "in the folder"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("docs/report.txt")), "in the folder");
  WriteArchive(ArchiveOf("docs\\..\\..\\x", "outside"));
  EXPECT_EQ(UnzipFailure().className, "CUnsafeEntryException");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"DATA/", "data/", "data/docs/",
                                              "data/docs/report.txt", "data/pack.zip"}));
}

// A name without the UTF-8 flag is code page 437; the Unicode Path field's name wins over it,
// and the containment checks judge the name that is used.
TEST_F(UnzipCommandTest, NamesAreTakenInTheEncodingTheArchiveGives) {
  // In code page 437 the byte 0x91 is æ and 0x86 is å, so the file must appear under the UTF-8
  // bytes C3 A6, o, C3 A5.
  const std::string dosName = "\x91o\x86.txt";
  WriteArchive(ArchiveOf(dosName, "code page 437"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("\xC3\xA6o\xC3\xA5.txt")), "code page 437");

  // Builds a Unicode Path extra field: a version byte of 1, the CRC-32 of the stored name, then
  // the UTF-8 name, behind the id 0x7075 and the length. The checksum ties the field to the stored
  // name; a reader drops the field when they disagree. A nine-byte name gives a length of 1 + 4 +
  // 9 = 14.
  auto withUnicodePath = [](const std::string& stored, const std::string& name) {
    const std::string data = LittleEndian(1, 1) + LittleEndian(Crc32(stored), 4) + name;
    std::string compressed;
    EntryRecord entry = MakeEntry(stored, "unicode path", 8, &compressed);
    entry.extra = LittleEndian(0x7075, 2) + LittleEndian(data.size(), 2) + data;
    return OneEntryArchive(entry, compressed, entry);
  };
  WriteArchive(withUnicodePath(dosName, "\xC3\xA9t\xC3\xA9.txt"));
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("\xC3\xA9t\xC3\xA9.txt")), "unicode path");

  // The stored name is harmless and only the extra field climbs out, so a check made on the stored
  // name would let this entry through.
  const std::vector<std::string> before = Tree();
  WriteArchive(withUnicodePath("inside.txt", "../outside.txt"));
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.className, "CUnsafeEntryException");
  EXPECT_NE(failure.message.find("\"../outside.txt\" leads outside"), std::string::npos)
      << failure.message;
  EXPECT_EQ(Tree(), before);
}

// The dialog reports the bad path of the target; the command line names the folder that is
// missing, relative to the archive's folder, and the archive as it was given.
TEST_F(UnzipCommandTest, MissingSubfolderIsABadPathOfTheTargetNamingTheFolder) {
  mkdir(Data("docs").c_str(), 0755);
  struct Case {
    const char* name;
    const char* missing;
  };
  // The folder reported is the first one missing on the way: for docs/old/notes/a.txt, docs exists
  // and docs/old does not, so notes is not mentioned. Backslashes in the stored name come out as
  // slashes in the message.
  for (const Case& c :
       {Case{"pip-23.0.1.dist-info/LICENSE.txt", "pip-23.0.1.dist-info"},
        Case{"docs/old/notes/a.txt", "docs/old"}, Case{"docs\\old\\a.txt", "docs/old"}}) {
    WriteArchive(ArchiveOf(c.name, "nowhere to go"));
    const std::vector<std::string> before = Tree();
    const CaughtFailure failure = UnzipFailure();
    EXPECT_EQ(failure.className, "CMissingFolderException") << c.name;
    EXPECT_EQ(failure.cause, CFileException::badPath) << c.name;
    // The operator / binds tighter than +, so m_root / "data/" is joined first and enters the
    // message as one path, ending in a slash.
    EXPECT_EQ(failure.message, Archive() + ": the folder \"" + c.missing +
                                   "\" named by the first entry does not exist in " +
                                   m_root / "data/" + "; nothing was extracted.")
        << c.name;
    EXPECT_EQ(Tree(), before) << c.name;
  }
}

// Refused with the cause named, before anything is created: an entry compressed by another
// method, a symbolic link, an archive without entries.
TEST_F(UnzipCommandTest, EntriesThatCannotBeExtractedAreRefusedNamingTheCause) {
  // The data is stored plainly and only the method number is changed, alike in both headers. The
  // refusal thus rests on the number, not on data that fails to decode.
  auto withMethod = [](uint32_t method) {
    std::string compressed;
    EntryRecord entry = MakeEntry("report.txt", "data", 0, &compressed);
    entry.method = method;
    return OneEntryArchive(entry, compressed, entry);
  };
  EndRecordFields empty;
  empty.entriesOnDisk = empty.totalEntries = 0;
  struct Case {
    const char* what;
    std::string archive;
    const char* className;
    int cause;
    std::string message;  // behind the archive's path
  };
  const Case cases[] = {
      {"BZip2", withMethod(12), "CUnsafeEntryException", CZipException::badZipFile,
       ": the first entry \"report.txt\" uses compression method 12 (BZip2), which is not "
       "supported; nothing was extracted."},
      {"LZMA", withMethod(14), "CUnsafeEntryException", CZipException::badZipFile,
       ": the first entry \"report.txt\" uses compression method 14 (LZMA), which is not "
       "supported; nothing was extracted."},
      {"method without a name", withMethod(77), "CUnsafeEntryException", CZipException::badZipFile,
       ": the first entry \"report.txt\" uses compression method 77, which is not supported; "
       "nothing was extracted."},
      {"symbolic link",
       ArchiveOf("link", "target.txt", {.externalAttr = 0120777u << 16, .versionMadeBy = 0x031E}),
       "CUnsafeEntryException", CZipException::badZipFile,
       ": the first entry \"link\" is a symbolic link; nothing was extracted."},
      {"no entries", EndRecord(empty), "CZipException", CZipException::noEntries,
       ": the archive holds no entries."},
  };
  for (const Case& c : cases) {
    WriteArchive(c.archive);
    const std::vector<std::string> before = Tree();
    const CaughtFailure failure = UnzipFailure();
    EXPECT_EQ(failure.className, c.className) << c.what;
    EXPECT_EQ(failure.cause, c.cause) << c.what;
    EXPECT_EQ(failure.message, Archive() + c.message) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
  }
  // A link's mode from another host is no link: its bits mean something else there.
  WriteArchive(ArchiveOf("link", "target.txt", {.externalAttr = 0120777u << 16}));
  // Extracted as an ordinary file whose content is the link's target text, since the link mode is
  // not believed for this host.
  Unzip();
  EXPECT_EQ(ReadFileBytes(Data("link")), "target.txt");
}

// Archives whose extraction fails; an older data/report.txt must survive each.
struct DamagedCase {
  const char* what;
  // A function rather than finished bytes, so each archive is built when its test runs and not
  // while the parameter table is set up.
  std::string (*archive)();
  int cause;
};

std::string FlippedStoredByte() {
  std::string bytes = ArchiveOf("report.txt", TextLikeBytes(5000), {.method = 0});
  // The fixed part of a local header is 30 bytes and the name report.txt takes 10, so the data
  // starts at 40 and the flipped byte, 140, is the data's byte 100. This holds only while the
  // local header has no extra field.
  bytes[30 + 10 + 100] ^= 0x01;  // inside the stored data: it reads, but its CRC-32 differs
  return bytes;
}

std::string DamagedDeflateData() {
  std::string compressed;
  EntryRecord entry = MakeEntry("report.txt", TextLikeBytes(5000), 8, &compressed);
  // The damage starts at byte 10, so decoding gets under way before it meets the bad bytes, and it
  // must end as a data error rather than a wrong checksum. The compressed data has to be at least
  // 40 bytes long for these indexes.
  for (size_t i = 10; i < 40; ++i) compressed[i] = static_cast<char>(0xFF);
  return OneEntryArchive(entry, compressed, entry);
}

// The central record is right and would match the data; only the local copy of the CRC-32 is off
// by one bit. The expected cause is badZipFile, not badCrc, so the headers must be compared with
// each other.
std::string LocalHeaderDisagrees() {
  std::string compressed;
  const EntryRecord central = MakeEntry("report.txt", "data", 8, &compressed);
  EntryRecord local = central;
  local.crc ^= 1;
  return OneEntryArchive(local, compressed, central);
}

std::string NotAnArchive() { return TextLikeBytes(3000); }

// An end record that counts zero entries is a valid, empty archive, which is why its cause differs
// from that of NotAnArchive, where no end record can be found.
std::string NoEntries() {
  EndRecordFields end;
  end.entriesOnDisk = 0;
  end.totalEntries = 0;
  return EndRecord(end);
}

class DamagedArchiveTest : public UnzipCommandTest,
                           public testing::WithParamInterface<DamagedCase> {};

// A wrong CRC-32 is known only once all the data has been read, so the old target can survive that
// case only if it is left in place until the check has passed. The rfind call with position 0
// tests that the message begins with the archive's path.
TEST_P(DamagedArchiveTest, NamesTheArchiveAndLeavesTheOldTarget) {
  WriteFileBytes(Data("report.txt"), "older");
  WriteArchive(GetParam().archive());
  const std::vector<std::string> before = Tree();
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.className, "CZipException");
  EXPECT_EQ(failure.cause, GetParam().cause);
  EXPECT_EQ(failure.fileName, Archive());
  EXPECT_EQ(failure.message.rfind(Archive() + ": ", 0), 0u) << failure.message;
  EXPECT_EQ(ReadFileBytes(Data("report.txt")), "older");
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, DamagedArchiveTest,
    testing::Values(DamagedCase{"CrcMismatch", FlippedStoredByte, CZipException::badCrc},
                    DamagedCase{"DamagedDeflateData", DamagedDeflateData, CZipException::dataError},
                    DamagedCase{"LocalHeaderDisagrees", LocalHeaderDisagrees,
                                CZipException::badZipFile},
                    DamagedCase{"NotAnArchive", NotAnArchive, CZipException::badZipFile},
                    DamagedCase{"NoEntries", NoEntries, CZipException::noEntries}),
    [](const testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.what); });

TEST_F(UnzipCommandTest, MissingArchiveIsNotFound) {
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.cause, CFileException::fileNotFound);
  EXPECT_EQ(failure.message, Archive() + ": no such file.");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"DATA/", "data/"}));
}

// A link at the archive's name may have been put there by anyone who may write the folder: it is
// not followed, and nothing is extracted from what it leads to.
TEST_F(UnzipCommandTest, SymbolicLinkAtTheArchiveIsRefusedNotFollowed) {
  // The archive behind the link is a good one, so only the link can be the reason for the refusal.
  // Both folders are then checked, since following the link might extract beside the link or
  // beside the real archive.
  WriteFileBytes(m_root / "DATA/real.zip", ArchiveOf("report.txt", "behind the link"));
  MakeSymbolicLink(m_root / "DATA/real.zip", Archive());
  const CaughtFailure failure = UnzipFailure();
  EXPECT_EQ(failure.cause, CFileException::accessDenied);
  EXPECT_EQ(failure.message, Archive() + ": is a symbolic link, which is not followed.");
  EXPECT_FALSE(PathExists(Data("report.txt")));
  EXPECT_FALSE(PathExists(m_root / "DATA/report.txt"));
  EXPECT_TRUE(IsSymbolicLink(Archive()));
}

TEST_F(UnzipCommandTest, EveryFailingFileOperationLeavesNoTraceAndTheOldTarget) {
  const std::string data = RandomBytes(70000);
  WriteArchive(ArchiveOf("report.txt", data, {.dosDate = kLeapDay, .externalAttr = 0x20}));
  bool completed = false;
  // Round n fails the n-th file operation. The loop ends with the first round whose fault never
  // fires, which means that n has passed the last operation: a run of 12 operations ends in round
  // 13. The limit of 1000 stops a run that never gets there, and the check after the loop then
  // fails.
  for (int failingCall = 1; !completed && failingCall < 1000; ++failingCall) {
    // Written anew each round, because a round that succeeded has left the new data at the target.
    WriteFileBytes(Data("report.txt"), "older");
    CaughtFailure failure;
    {
      NthFileFault fault(failingCall, EIO);
      failure = CatchFailure([&] { Unzip(); });
      // Asked while the fault object still exists. The checks below stand outside its scope, so
      // their own file operations are not counted or failed.
      completed = !fault.Fired();
    }
    if (failure.thrown) {
      EXPECT_EQ(Tree(),
                (std::vector<std::string>{"DATA/", "data/", "data/pack.zip", "data/report.txt"}))
          << "call " << failingCall;
      EXPECT_EQ(ReadFileBytes(Data("report.txt")), "older") << "call " << failingCall;
      EXPECT_NE(failure.message.find(m_root / "data/"), std::string::npos)
          << "call " << failingCall << ": " << failure.message;
      EXPECT_EQ(failure.message.find(".tolvane-"), std::string::npos) << failure.message;
    } else {
      // A fault may fire and the command still succeed, where it can do without the failed
      // operation. That is accepted, but the target must then hold the complete new data.
      EXPECT_EQ(ReadFileBytes(Data("report.txt")), data) << "call " << failingCall;
    }
  }
  EXPECT_TRUE(completed);
}

// The write fails on a temporary file the user has never heard of, so the message must give the
// target's name instead. No target stood there before, and neither a partial one nor the temporary
// file may remain.
TEST_F(UnzipCommandTest, FullDiskNamesTheTargetNotTheTemporaryFile) {
  WriteArchive(ArchiveOf("report.txt", RandomBytes(5000)));
  CaughtFailure failure;
  {
    NthFileFault fault(1, ENOSPC, ".tmp");
    failure = UnzipFailure();
  }
  EXPECT_EQ(failure.message, Data("report.txt") + ": the disk is full.");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"DATA/", "data/", "data/pack.zip"}));
}

}  // namespace
