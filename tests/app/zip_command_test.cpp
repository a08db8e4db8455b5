// The Zip command on real files: names, content, time and attributes of each archive, and what
// stays after each way it can fail.
#include "app/commands/zip_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive/parallel_deflate.h"
#include "archive/unicode_path_field.h"
#include "archive/zip_format.h"
#include "platform/core/file_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/record_builder.h"
#include "tests/support/record_reader.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

void MakeSocket(const std::string& path) {
  const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(socketDescriptor);
}

// The one entry of the archive at path, as its two headers and its inflated data give it.
struct ZippedEntry {
  EntryRecord local;
  EntryRecord central;
  std::string data;
};

ZippedEntry ReadOnlyEntry(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  const ArchiveRecords records = ReadArchiveRecords(bytes);
  EXPECT_EQ(records.central.size(), 1u);
  ZippedEntry entry;
  entry.central = records.central.at(0);
  entry.local = ReadLocalHeader(bytes, entry.central.localHeaderOffset);
  entry.data = RawInflate(EntryData(bytes, entry.central));
  return entry;
}

void Zip(const std::vector<std::string>& paths, unsigned threads = 1) {
  std::vector<CString> arguments;
  arguments.reserve(paths.size());
  for (const std::string& path : paths) arguments.emplace_back(path.c_str());
  ZipFiles(arguments, nullptr, threads);
}

// On several threads a file of two smallest blocks and more holds other deflate data that
// inflates to the same bytes with the same headers' CRC-32 and sizes; on one thread, and below
// two blocks, the data is the single stream's.
TEST(ZipCommandTest, ThreadsDeflateFilesOfTwoBlocksInBlocksAndOneThreadGivesTheSingleStream) {
  struct Case {
    size_t size;
    unsigned threads;
    bool singleStream;
  };
  constexpr size_t kTwoBlocks = 2 * CParallelDeflate::kSmallestBlockSize;
  const Case cases[] = {{5 << 20, 1, true},     {5 << 20, 4, false},   {kTwoBlocks - 1, 4, true},
                        {kTwoBlocks, 4, false}, {kTwoBlocks, 1, true}, {300000, 8, false}};
  const std::string text = TextLikeBytes(5 << 20, 5);
  std::string singleStream;
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string data = text.substr(0, c.size);
    if (singleStream.empty() || c.size != text.size()) singleStream = RawDeflate(data);
    WriteFileBytes(folder / "big.txt", data);
    Zip({folder / "big.txt"}, c.threads);
    const std::string bytes = ReadFileBytes(folder / "big.zip");
    const ZippedEntry entry = ReadOnlyEntry(folder / "big.zip");
    const std::string deflated = EntryData(bytes, entry.central);
    EXPECT_EQ(deflated == singleStream, c.singleStream) << c.size << " on " << c.threads;
    EXPECT_EQ(entry.data, data);
    EXPECT_EQ(entry.central.crc, Crc32(data));
    EXPECT_EQ(entry.local.crc, entry.central.crc);
    EXPECT_EQ(entry.local.compressedSize, entry.central.compressedSize);
    EXPECT_EQ(entry.central.uncompressedSize, data.size());
    EXPECT_LT(deflated.size(), singleStream.size() + singleStream.size() / 200)
        << c.size << " on " << c.threads;
  }
}

TEST(ZipCommandTest, ReportGivesReportZipHoldingItAtLevelNine) {
  ScratchFolder folder;
  const std::string data = TextLikeBytes(10000);
  WriteFileBytes(folder / "report.txt", data);
  Zip({folder / "report.txt"});
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"report.txt", "report.zip"}));
  const ZippedEntry entry = ReadOnlyEntry(folder / "report.zip");
  EXPECT_EQ(entry.central.name, "report.txt");
  EXPECT_EQ(entry.local.name, "report.txt");
  EXPECT_EQ(entry.central.method, zip_format::kMethodDeflated);
  EXPECT_EQ(entry.central.flag, zip_format::kFlagMaximumCompression);
  EXPECT_EQ(entry.data, data);
  EXPECT_EQ(entry.central.crc, Crc32(data));
  EXPECT_EQ(entry.local.crc, entry.central.crc);
  EXPECT_EQ(entry.local.compressedSize, entry.central.compressedSize);
  EXPECT_EQ(EntryData(ReadFileBytes(folder / "report.zip"), entry.central), RawDeflate(data, 9));
  // The one extra field is the extended timestamp with the source's time in UTC.
  const std::string timestamp =
      ExtendedTimestampExtra(1, {static_cast<uint32_t>(ModificationTime(folder / "report.txt"))});
  EXPECT_EQ(entry.central.extra, timestamp);
  EXPECT_EQ(entry.local.extra, timestamp);
}

// The reads stop at the source's length: sizes around the copy buffer and the read-ahead block,
// on one thread and, for the larger ones, in the parallel deflate's blocks.
TEST(ZipCommandTest, SizesAroundTheCopyBufferRoundTrip) {
  ScratchFolder folder;
  for (size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u, 65536u, 65537u, 100000u}) {
    for (unsigned threads : {1u, 4u}) {
      const std::string data = RandomBytes(size, static_cast<unsigned>(size));
      WriteFileBytes(folder / "f.bin", data);
      Zip({folder / "f.bin"}, threads);
      const ZippedEntry entry = ReadOnlyEntry(folder / "f.zip");
      EXPECT_EQ(entry.data, data) << size << " on " << threads;
      EXPECT_EQ(entry.central.uncompressedSize, size);
      EXPECT_EQ(entry.central.crc, size == 0 ? 0u : Crc32(data)) << size;
    }
  }
}

struct TimeCase {
  const char* what;
  int year, month, day, hour, minute, second;
  uint32_t dosDate;
  bool inUtc;  // whether the extended timestamp carries the time too (1970 to 2038)
};

class ZipTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(ZipTimeTest, StoresTheModificationTimeAsLocalTime) {
  ScopedTimeZone zone("Europe/Berlin");
  const TimeCase& c = GetParam();
  ScratchFolder folder;
  WriteFileBytes(folder / "t.txt", "time");
  const time_t time = LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
  SetModificationTime(folder / "t.txt", time);
  Zip({folder / "t.txt"});
  const ZippedEntry entry = ReadOnlyEntry(folder / "t.zip");
  EXPECT_EQ(entry.central.dosDate, c.dosDate);
  EXPECT_EQ(entry.local.dosDate, c.dosDate);
  const std::string timestamp =
      c.inUtc ? ExtendedTimestampExtra(1, {static_cast<uint32_t>(time)}) : std::string();
  EXPECT_EQ(entry.central.extra, timestamp);
  EXPECT_EQ(entry.local.extra, timestamp);
}

constexpr uint32_t DosWord(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<uint32_t>(((year - 1980) * 16 + month) * 32 + day) << 16 |
         static_cast<uint32_t>((hour * 64 + minute) * 32 + second / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ZipTimeTest,
    testing::Values(
        TimeCase{"Summer", 2021, 7, 15, 13, 45, 31, DosWord(2021, 7, 15, 13, 45, 30), true},
        TimeCase{"Winter", 2021, 1, 15, 8, 0, 0, DosWord(2021, 1, 15, 8, 0, 0), true},
        TimeCase{"LeapDay", 2000, 2, 29, 13, 45, 30, 0x285D6DAF, true},
        // The DOS word stops at 1980; the extended timestamp keeps the true time.
        TimeCase{"Before1980", 1975, 6, 1, 12, 0, 0, 0x00210000, true},
        // One second before 1970 in UTC: the invalid calendar time value -1.
        TimeCase{"InvalidValue", 1970, 1, 1, 0, 59, 59, 0x00210000, false},
        TimeCase{"Last32BitSecond", 2038, 1, 19, 4, 14, 7, DosWord(2038, 1, 19, 4, 14, 6), true},
        TimeCase{"After2038", 2038, 1, 19, 4, 14, 8, DosWord(2038, 1, 19, 4, 14, 8), false},
        TimeCase{"After2107", 2120, 1, 1, 0, 0, 0, 0xFF9FBF7D, false}),
    [](const testing::TestParamInfo<TimeCase>& param) { return std::string(param.param.what); });

TEST(ZipCommandTest, StoresTheAttributesWritableAndReadOnly) {
  ScratchFolder folder;
  WriteFileBytes(folder / "w.txt", "w");
  WriteFileBytes(folder / "r.txt", "r");
  MakeReadOnly(folder / "r.txt");
  Zip({folder / "w.txt", folder / "r.txt"});
  EXPECT_EQ(ReadOnlyEntry(folder / "w.zip").central.externalAttr,
            (UnixMode(folder / "w.txt") << 16) | 0x20u);
  EXPECT_EQ(ReadOnlyEntry(folder / "r.zip").central.externalAttr, (0100444u << 16) | 0x21u);
  EXPECT_EQ(ReadOnlyEntry(folder / "r.zip").central.versionMadeBy, 0x0314u);
  EXPECT_EQ(ReadOnlyEntry(folder / "r.zip").central.internalAttr, 0u);
}

TEST(ZipCommandTest, SeveralFilesGiveOneArchiveEach) {
  ScratchFolder folder;
  mkdir((folder / "my.docs").c_str(), 0755);
  WriteFileBytes(folder / "a.txt", "alpha");
  WriteFileBytes(folder / "backup.tar.gz", "beta");
  WriteFileBytes(folder / "my.docs/README", "gamma");
  Zip({folder / "a.txt", folder / "backup.tar.gz", folder / "my.docs/README"});
  EXPECT_EQ(ReadOnlyEntry(folder / "a.zip").data, "alpha");
  EXPECT_EQ(ReadOnlyEntry(folder / "backup.zip").central.name, "backup.tar.gz");
  EXPECT_EQ(ReadOnlyEntry(folder / "my.docs/README.zip").data, "gamma");
  EXPECT_EQ(folder.List(),
            (std::vector<std::string>{"a.txt", "a.zip", "backup.tar.gz", "backup.zip", "my.docs"}));
}

TEST(ZipCommandTest, LaterFileOfTheSameArchiveNameGetsTheNextFreeNumberedName) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "text");
  WriteFileBytes(folder / "a.doc", "document");
  WriteFileBytes(folder / "a.md", "markdown");
  WriteFileBytes(folder / "a.zip", "existed before the call");
  WriteFileBytes(folder / "a (3).zip", "existed before the call too");
  // The same file twice makes its archive again, under the same name.
  Zip({folder / "a.txt", folder / "a.doc", folder / "a.doc", folder / "a.md"});
  EXPECT_EQ(ReadOnlyEntry(folder / "a.zip").central.name, "a.txt");
  EXPECT_EQ(ReadOnlyEntry(folder / "a (2).zip").central.name, "a.doc");
  EXPECT_EQ(ReadFileBytes(folder / "a (3).zip"), "existed before the call too");
  EXPECT_EQ(ReadOnlyEntry(folder / "a (4).zip").central.name, "a.md");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a (2).zip", "a (3).zip", "a (4).zip", "a.doc",
                                                     "a.md", "a.txt", "a.zip"}));
}

TEST(ZipCommandTest, EachCallStartsAfreshWithTheArchiveNames) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.txt", "text");
  WriteFileBytes(folder / "a.doc", "document");
  Zip({folder / "a.txt"});
  Zip({folder / "a.doc"});
  EXPECT_EQ(ReadOnlyEntry(folder / "a.zip").central.name, "a.doc");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"a.doc", "a.txt", "a.zip"}));
}

TEST(ZipCommandTest, ExistingArchiveIsReplaced) {
  ScratchFolder folder;
  WriteFileBytes(folder / "report.txt", "new");
  WriteFileBytes(folder / "report.zip", "an older archive");
  Zip({folder / "report.txt"});
  EXPECT_EQ(ReadOnlyEntry(folder / "report.zip").data, "new");
}

// The archive of a file gives its group and others no permission that the file does not give
// them: an archive has 0666 less the umask less those, and a replaced archive's permissions
// narrow it further, never widen it. The owner's own permissions stay: they publish nothing, and a
// read-only source would otherwise give an archive that cannot be replaced.
TEST(ZipCommandTest, ArchiveIsNoWiderThanItsSource) {
  struct Row {
    mode_t source;
    mode_t mask;
    mode_t old;  // 0: no archive before
    mode_t archive;
  };
  const Row rows[] = {
      {0600, 022, 0, 0600},    {0640, 022, 0, 0640},    {0644, 022, 0, 0644},
      {0755, 022, 0, 0644},    {0444, 022, 0, 0644},    {0666, 002, 0, 0664},
      {0644, 077, 0, 0600},    {0600, 000, 0, 0600},    {04755, 022, 0, 0644},
      {0400, 022, 0, 0600},    {0600, 022, 0644, 0600}, {0640, 022, 0664, 0640},
      {0644, 077, 0644, 0600}, {0644, 022, 0600, 0600}, {0755, 022, 0755, 0644},
      {0644, 022, 0666, 0644}, {0600, 022, 0666, 0600}, {0400, 022, 0644, 0600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << "source " << row.source << " umask " << row.mask
                                    << " old " << row.old);
    ScratchFolder folder;
    WriteFileBytes(folder / "a.txt", "private");
    ASSERT_EQ(chmod((folder / "a.txt").c_str(), row.source), 0);
    if (row.old != 0) {
      WriteFileBytes(folder / "a.zip", "old archive");
      ASSERT_EQ(chmod((folder / "a.zip").c_str(), row.old), 0);
    }
    const mode_t previousMask = umask(row.mask);
    Zip({folder / "a.txt"});
    umask(previousMask);
    EXPECT_EQ(PermissionBits(folder / "a.zip"), row.archive);
    EXPECT_EQ(ReadOnlyEntry(folder / "a.zip").data, "private");
  }
}

TEST(ZipCommandTest, SourceThatIsItsOwnArchiveNameEndsUpInsideIt) {
  ScratchFolder folder;
  const std::string original = RandomBytes(5000);
  WriteFileBytes(folder / "x.zip", original);
  Zip({folder / "x.zip"});
  const ZippedEntry entry = ReadOnlyEntry(folder / "x.zip");
  EXPECT_EQ(entry.central.name, "x.zip");
  EXPECT_EQ(entry.data, original);
}

TEST(ZipCommandTest, NonAsciiNameCarriesTheUnicodePathFieldInBothHeaders) {
  ScratchFolder folder;
  const std::string name = "r\xC3\xA9sum\xC3\xA9.txt";
  WriteFileBytes(folder / name, "cv");
  Zip({folder / name});
  const ZippedEntry entry = ReadOnlyEntry(folder / "r\xC3\xA9sum\xC3\xA9.zip");
  EXPECT_EQ(entry.central.name, name);
  const std::string timestamp =
      ExtendedTimestampExtra(1, {static_cast<uint32_t>(ModificationTime(folder / name))});
  EXPECT_EQ(entry.central.extra, timestamp + UnicodePathField(name.c_str()));
  EXPECT_EQ(entry.local.extra, entry.central.extra);
  EXPECT_EQ(entry.central.extra.size(), 9u + 4u + 5u + name.size());
}

// The folder holds report.txt (unless the case removes it) and an older report.zip.
struct ZipFailureCase {
  const char* what;
  void (*prepare)(const ScratchFolder& folder);
  const char* namedFile;  // in the folder
  int cause;
};

class ZipFailureTest : public testing::TestWithParam<ZipFailureCase> {};

TEST_P(ZipFailureTest, NamesTheFileAndLeavesEverythingAsItWas) {
  ScratchFolder folder;
  WriteFileBytes(folder / "report.txt", "source");
  WriteFileBytes(folder / "report.zip", "older archive");
  GetParam().prepare(folder);
  const std::vector<std::string> before = folder.List();
  const CaughtFailure failure = CatchFailure([&] { Zip({folder / "report.txt"}); });
  EXPECT_EQ(failure.className, "CFileException");
  EXPECT_EQ(failure.cause, GetParam().cause);
  EXPECT_EQ(failure.fileName, folder / GetParam().namedFile);
  EXPECT_EQ(folder.List(), before);
  struct stat status {};
  if (stat((folder / "report.zip").c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    EXPECT_EQ(ReadFileBytes(folder / "report.zip"), "older archive");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ZipFailureTest,
    testing::Values(ZipFailureCase{"MissingSource",
                                   [](const ScratchFolder& f) {
                                     std::remove((f / "report.txt").c_str());
                                   },
                                   "report.txt", CFileException::fileNotFound},
                    ZipFailureCase{"SourceIsAFolder",
                                   [](const ScratchFolder& f) {
                                     std::remove((f / "report.txt").c_str());
                                     mkdir((f / "report.txt").c_str(), 0755);
                                   },
                                   "report.txt", CFileException::accessDenied},
                    ZipFailureCase{"SourceIsANamedPipeWithoutWriter",
                                   [](const ScratchFolder& f) {
                                     std::remove((f / "report.txt").c_str());
                                     mkfifo((f / "report.txt").c_str(), 0644);
                                   },
                                   "report.txt", CFileException::invalidFile},
                    ZipFailureCase{"SourceIsASocket",
                                   [](const ScratchFolder& f) {
                                     std::remove((f / "report.txt").c_str());
                                     MakeSocket(f / "report.txt");
                                   },
                                   "report.txt", CFileException::invalidFile},
                    ZipFailureCase{"ReadOnlyArchive",
                                   [](const ScratchFolder& f) { MakeReadOnly(f / "report.zip"); },
                                   "report.zip", CFileException::accessDenied},
                    ZipFailureCase{"FolderAtTheArchiveName",
                                   [](const ScratchFolder& f) {
                                     std::remove((f / "report.zip").c_str());
                                     mkdir((f / "report.zip").c_str(), 0755);
                                   },
                                   "report.zip", CFileException::accessDenied}),
    [](const testing::TestParamInfo<ZipFailureCase>& param) {
      return std::string(param.param.what);
    });

// A link at the source's name may have been put there by anyone who may write the folder, to
// have a file they cannot read zipped beside it: it is not followed.
TEST(ZipCommandTest, SymbolicLinkSourceIsRefusedNotFollowed) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  WriteFileBytes(elsewhere / "secret.txt", "someone else's secret");
  MakeSymbolicLink(elsewhere / "secret.txt", folder / "report.txt");
  const CaughtFailure failure = CatchFailure([&] { Zip({folder / "report.txt"}); });
  EXPECT_EQ(failure.cause, CFileException::accessDenied);
  EXPECT_EQ(failure.message,
            folder / "report.txt" + ": is a symbolic link, which is not followed.");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"report.txt"});
}

// Someone who may write the folder puts another file under the source's name once the zip has
// opened it, at the first query of its status: the entry holds the bytes, the time and the
// attributes of the file that was opened, never those of what the name leads to by now.
struct SwappedSource {
  inline static std::string path;
  inline static std::string planted;  // what comes under the name: a file, or a link to it
  inline static bool asLink = false;
  static int Hook(FileOperation operation, const char* name) {
    if (operation != FileOperation::status || name == nullptr || name != path) return 0;
    const std::string target = path;
    path.clear();
    EXPECT_EQ(rename(target.c_str(), (target + ".aside").c_str()), 0);
    if (asLink) {
      MakeSymbolicLink(planted, target);
    } else {
      EXPECT_EQ(rename(planted.c_str(), target.c_str()), 0);
    }
    return 0;
  }
};

TEST(ZipCommandTest, SourceSwappedAfterItsOpenGivesTheOpenFilesTimeAndAttributes) {
  struct Row {
    const char* what;
    bool asLink;
  };
  for (const Row row : {Row{"a writable file", false}, Row{"a link to a writable file", true}}) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    ScratchFolder elsewhere;
    WriteFileBytes(folder / "report.txt", "the report");
    SetModificationTime(folder / "report.txt", 951831930);
    MakeReadOnly(folder / "report.txt");
    WriteFileBytes(elsewhere / "other.txt", "another file");
    SetModificationTime(elsewhere / "other.txt", 1600000000);
    SwappedSource::path = folder / "report.txt";
    SwappedSource::planted = elsewhere / "other.txt";
    SwappedSource::asLink = row.asLink;
    const FileFaultHook previous = SetFileFaultHook(&SwappedSource::Hook);
    const CaughtFailure failure = CatchFailure([&] { Zip({folder / "report.txt"}); });
    SetFileFaultHook(previous);
    ASSERT_FALSE(failure.thrown) << failure.message;
    ASSERT_TRUE(SwappedSource::path.empty()) << "the source's status was never queried";
    const ZippedEntry entry = ReadOnlyEntry(folder / "report.zip");
    EXPECT_EQ(entry.data, "the report");
    EXPECT_EQ(entry.central.externalAttr, (0100444u << 16) | 0x21u);
    EXPECT_EQ(entry.central.extra, ExtendedTimestampExtra(1, {951831930u}));
  }
}

// Other systems, and Unzip itself, read a backslash in a stored name as a folder separator: the
// archive would give back another name than the file's.
TEST(ZipCommandTest, SourceWithABackslashInItsNameIsRefusedBeforeAnythingIsMade) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a\\b.txt", "data");
  const CaughtFailure failure = CatchFailure([&] { Zip({folder / "a\\b.txt"}); });
  EXPECT_EQ(failure.className, "CRefusedSourceException");
  EXPECT_EQ(failure.cause, CFileException::badPath);
  EXPECT_EQ(failure.fileName, folder / "a\\b.txt");
  EXPECT_EQ(failure.message, folder / "a\\b.txt" +
                                 ": the name holds a backslash, which other systems read as a "
                                 "folder separator; no archive was made.");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a\\b.txt"});
}

TEST(ZipCommandTest, DeviceSourceIsRefusedAsNotARegularFile) {
  const CaughtFailure failure = CatchFailure([] { Zip({"/dev/zero"}); });
  EXPECT_EQ(failure.cause, CFileException::invalidFile);
  EXPECT_EQ(failure.message, "/dev/zero: not a regular file (a pipe, a device or a socket).");
}

// The source changes before its readAt-th read, as another program writing to it would: it is
// written anew with newContent, and with setTimeBack its modification time is then put back to
// what it was, as `touch -r` would.
struct ChangedSource {
  inline static std::string path;
  inline static std::string newContent;
  inline static int readAt = 0;
  inline static bool setTimeBack = false;
  inline static int reads = 0;
  static int Hook(FileOperation operation, const char* name) {
    if (operation != FileOperation::read || name == nullptr || name != path) return 0;
    if (++reads != readAt) return 0;
    struct stat before {};
    stat(path.c_str(), &before);
    WriteFileBytes(path, newContent);
    if (setTimeBack) {
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return 0;
  }
};

// The reads of the source in a zip of it on threads.
int ReadsOfZip(const std::string& source, unsigned threads) {
  ChangedSource::path = source;
  ChangedSource::readAt = 0;
  ChangedSource::reads = 0;
  const FileFaultHook previous = SetFileFaultHook(&ChangedSource::Hook);
  Zip({source}, threads);
  SetFileFaultHook(previous);
  return ChangedSource::reads;
}

// Shorter, longer, or the same length written in place at the first, a middle or the last read,
// with the time put back or not, on one thread and on four, which deflate the large source in
// blocks: never an archive of neither the old content nor the new one.
TEST(ZipCommandTest, SourceThatChangesWhileReadFailsAndLeavesNoArchive) {
  enum At { first, middle, last };
  struct Row {
    const char* what;
    size_t size;
    size_t newSize;
    unsigned seed;  // of the new content's bytes
    At at;
    bool setTimeBack;
    unsigned threads;
  };
  constexpr size_t kLarge = (4u << 20) + 1000;
  const Row rows[] = {
      {"shorter", 30000, 5, 3, first, false, 1},
      {"longer", 30000, 100000, 3, first, false, 1},
      {"longer at the end", 30000, 100000, 3, last, false, 1},
      {"same length at the first read", 30000, 30000, 5, first, false, 1},
      {"same length in the middle, time set back", 30000, 30000, 5, middle, true, 1},
      {"same length at the last read, time set back", 30000, 30000, 5, last, true, 1},
      {"large, same length in the middle, 4 threads", kLarge, kLarge, 5, middle, false, 4},
      {"large, same length at the end, time set back, 4 threads", kLarge, kLarge, 5, last, true, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    const std::string source = folder / "report.txt";
    WriteFileBytes(source, TextLikeBytes(row.size));
    const int reads = ReadsOfZip(source, row.threads);
    WriteFileBytes(folder / "report.zip", "older archive");
    ChangedSource::newContent = TextLikeBytes(row.newSize, row.seed);
    ChangedSource::readAt = row.at == first ? 1 : row.at == middle ? reads / 2 : reads;
    ChangedSource::setTimeBack = row.setTimeBack;
    ChangedSource::reads = 0;
    const FileFaultHook previous = SetFileFaultHook(&ChangedSource::Hook);
    const CaughtFailure failure = CatchFailure([&] { Zip({source}, row.threads); });
    SetFileFaultHook(previous);
    EXPECT_EQ(failure.className, "CRefusedSourceException");
    EXPECT_EQ(failure.message, source + ": changed while it was read; no archive was made.");
    EXPECT_EQ(ReadFileBytes(folder / "report.zip"), "older archive");
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"report.txt", "report.zip"}));
  }
}

TEST(ZipCommandTest, EveryFailingFileOperationLeavesNoTraceAndTheOldArchive) {
  ScratchFolder folder;
  const std::string data = RandomBytes(70000);
  WriteFileBytes(folder / "report.txt", data);
  // Fails the first, second, ... file operation of the command until one run gets through.
  bool completed = false;
  for (int failingCall = 1; !completed && failingCall < 1000; ++failingCall) {
    WriteFileBytes(folder / "report.zip", "older archive");
    CaughtFailure failure;
    {
      NthFileFault fault(failingCall, EIO);
      failure = CatchFailure([&] { Zip({folder / "report.txt"}); });
      completed = !fault.Fired();
    }
    const std::string archive = ReadFileBytes(folder / "report.zip");
    if (failure.thrown) {
      EXPECT_EQ(folder.List(), (std::vector<std::string>{"report.txt", "report.zip"}))
          << "call " << failingCall;
      EXPECT_TRUE(archive == "older archive") << "call " << failingCall << ": " << failure.message;
      EXPECT_NE(failure.message.find(folder / "report."), std::string::npos)
          << "call " << failingCall << ": " << failure.message;
    } else {
      // Only the queries of the source's time and attributes may fail without harm.
      EXPECT_EQ(ReadOnlyEntry(folder / "report.zip").data, data) << "call " << failingCall;
    }
  }
  EXPECT_TRUE(completed);
}

TEST(ZipCommandTest, FailureOnTheThirdOfFiveKeepsTheFirstTwoAndStops) {
  ScratchFolder folder;
  for (const char* name : {"1.txt", "2.txt", "4.txt", "5.txt"}) WriteFileBytes(folder / name, name);
  const CaughtFailure failure = CatchFailure([&] {
    Zip({folder / "1.txt", folder / "2.txt", folder / "3.txt", folder / "4.txt", folder / "5.txt"});
  });
  EXPECT_EQ(failure.cause, CFileException::fileNotFound);
  EXPECT_EQ(failure.fileName, folder / "3.txt");
  EXPECT_EQ(ReadOnlyEntry(folder / "1.zip").data, "1.txt");
  EXPECT_EQ(ReadOnlyEntry(folder / "2.zip").data, "2.txt");
  EXPECT_EQ(folder.List(),
            (std::vector<std::string>{"1.txt", "1.zip", "2.txt", "2.zip", "4.txt", "5.txt"}));
}

TEST(ZipCommandTest, FullDiskNamesTheArchiveNotTheTemporaryFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "report.txt", RandomBytes(1000));
  CaughtFailure failure;
  {
    NthFileFault fault(1, ENOSPC, ".tmp");
    failure = CatchFailure([&] { Zip({folder / "report.txt"}); });
  }
  EXPECT_EQ(failure.cause, CFileException::diskFull);
  EXPECT_EQ(failure.message, (folder / "report.zip") + ": the disk is full.");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"report.txt"});
}

}  // namespace
