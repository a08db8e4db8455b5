// The Zip and Unzip commands on Windows: UTF-8 names with the Unicode Path field, the host-0
// attribute word, the stored time and read-only attribute given back, names that Windows would
// misread refused with nothing written, and containment regardless of letter case.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/commands/failure_message.h"
#include "app/commands/unsafe_entry_exception.h"
#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "archive/zip_reader.h"
#include "platform/core/calendar_time.h"
#include "platform/core/fault_injection.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/file_metadata.h"
#include "tests/support/local_fields.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

// Runs the Zip and Unzip commands on real files in a scratch folder and checks what they leave
// there. Most tests write a source or an archive, run ZipFiles or UnzipFirstEntry on it, then read
// the result back through ReadFirstEntry, the file's bytes or a listing of the folder. The sharing
// tests hold or open the source from the same process, either before Zip starts or from a hook
// called in the middle of its work. Those hooks are plain functions, so they share static fields
// with their test, which must fill in the path before it installs the hook and put the previous
// hook back afterwards.
constexpr const char* kResume = "r\xC3\xA9sum\xC3\xA9";  // résumé
// 29 February 2000 13:45:30 local time, as the DOS word of EntryToWrite's default.
constexpr uint32_t kDosDate = 0x285D6DAF;

// Through the platform's own conversion: the zone's rules decide whether summer time applies.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  return TimeFromLocalTime(LocalFields(year, month, day, hour, minute, second));
}

bool IsReadOnly(const std::string& path) {
  // The path must exist: for a missing one GetFileAttributesW returns a word with all bits set,
  // which would count as read-only here. The one caller has read the file's bytes first.
  return (GetFileAttributesW(WideFromUtf8(path.c_str()).c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
}

// The names in folder, through the system's own listing.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  // A failed search gives INVALID_HANDLE_VALUE, so the loop is not entered, nothing is closed and
  // the list comes back empty. Names keep the order in which the system reports them; there is no
  // sorting.
  HANDLE search = FindFirstFileW(WideFromUtf8((folder + "\\*").c_str()).c_str(), &found);
  while (search != INVALID_HANDLE_VALUE) {
    const std::string name = Utf8FromWide(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
    if (!FindNextFileW(search, &found)) break;
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return names;
}

struct FirstEntry {
  ZipEntryInfo info{};
  std::string name;
  std::string extra;
  std::string data;
};

// The order matters: the reader must stand on the first entry before its header and then its data
// are read. The name is taken up to its terminating zero, and a header with no name leaves the
// zero-filled buffer as an empty string.
FirstEntry ReadFirstEntry(const std::string& archive) {
  CZipReader reader(archive.c_str());
  reader.GoToFirstEntry();
  FirstEntry entry;
  char name[512] = {};
  char extra[512] = {};
  reader.GetEntryInfo(&entry.info, name, sizeof name, extra, sizeof extra, nullptr, 0);
  entry.name = name;
  // Copied by length, since an extra field is binary and may hold zero bytes that would cut a C
  // string short.
  entry.extra.assign(extra, entry.info.extraFieldLength);
  entry.data = ReadWholeEntry(reader);
  reader.Close();
  return entry;
}

TEST(Win32Commands, ZipStoresAUtf8NameWithTheUnicodePathFieldAndTheDosWord) {
  ScratchFolder folder;
  const std::string source = folder / (std::string(kResume) + ".txt");
  WriteFileBytes(source, "curriculum vitae");
  // Set after the write, which would itself renew the time, and before Zip reads it.
  SetModificationTime(source, LocalTime(2024, 6, 1, 14, 34, 56));
  ZipFiles({CString(source.c_str())});
  const FirstEntry entry = ReadFirstEntry(folder / (std::string(kResume) + ".zip"));
  EXPECT_EQ(entry.name, std::string(kResume) + ".txt");
  EXPECT_EQ(entry.info.flag & 0x800, 0x800u);    // the name is UTF-8
  EXPECT_EQ(entry.info.versionMadeBy >> 8, 0u);  // host 0: MS-DOS
  // The archive bit, 0x20, is what Windows sets on a newly written file, so the source has it
  // without being told.
  EXPECT_EQ(entry.info.externalAttr, uint32_t{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(entry.extra.substr(0, 2), std::string("\x75\x70", 2));  // Info-ZIP Unicode Path
  // A DOS date counts years from 1980 and seconds in steps of two: 2024 gives 44 and 56 seconds
  // give 28. An even second is used so that nothing is lost in the halving.
  EXPECT_EQ(entry.info.dosDate, (44u << 25 | 6u << 21 | 1u << 16) | (14u << 11 | 34u << 5 | 28u));
  EXPECT_EQ(entry.data, "curriculum vitae");
}

TEST(Win32Commands, ZipOfAReadOnlySourceStoresTheReadOnlyBit) {
  ScratchFolder folder;
  const std::string source = folder / "locked.txt";
  WriteFileBytes(source, "locked");
  // Only after the bytes are written, because a read-only file cannot be opened for writing.
  SetFileAttributesW(WideFromUtf8(source.c_str()).c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  ZipFiles({CString(source.c_str())});
  // 0x21 is the archive bit 0x20 plus the read-only bit 0x01.
  EXPECT_EQ(ReadFirstEntry(folder / "locked.zip").info.externalAttr, 0x21u);
}

TEST(Win32Commands, UnzipGivesBackTheBytesTheTimeAndTheReadOnlyAttribute) {
  ScratchFolder folder;
  const std::string archive = folder / "pack.zip";
  WriteArchive(archive, {{.name = "report.txt", .data = "quarterly", .externalAttr = 0x21}});
  UnzipFirstEntry(archive.c_str());
  const std::string target = folder / "report.txt";
  EXPECT_EQ(ReadFileBytes(target), "quarterly");
  // The entry keeps the default DOS word 0x285D6DAF. Its high half 0x285D splits into year 20,
  // month 2, day 29, and its low half 0x6DAF into 13 hours, 45 minutes and 15 double seconds: 29
  // February 2000, 13:45:30.
  EXPECT_EQ(ModificationTime(target), LocalTime(2000, 2, 29, 13, 45, 30));
  EXPECT_TRUE(IsReadOnly(target));
  // The exact list also shows that no temporary file stays behind.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"pack.zip", "report.txt"}));
}

TEST(Win32Commands, UnzipRefusesToReplaceAReadOnlyFile) {
  ScratchFolder folder;
  const std::string archive = folder / "pack.zip";
  WriteArchive(archive, {{.name = "report.txt", .data = "new"}});
  WriteFileBytes(folder / "report.txt", "old");
  MakeReadOnly(folder / "report.txt");
  // The exception is caught and kept as values, so the old bytes and the folder can still be
  // checked after the failure.
  const CaughtFileError caught = CatchFileError([&] { UnzipFirstEntry(archive.c_str()); });
  EXPECT_EQ(caught.cause, CFileException::accessDenied);
  EXPECT_EQ(ReadFileBytes(folder / "report.txt"), "old");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"pack.zip", "report.txt"}));
}

// The archive lies in <scratch>\data; nothing may appear beside or below it.
class Win32RefusedNameTest : public testing::TestWithParam<const char*> {};

TEST_P(Win32RefusedNameTest, IsRefusedWithNothingWritten) {
  ScratchFolder root;
  // The archive goes one level down so that a name such as "..\x" would land in root, where the
  // listing below would show it.
  CreateDirectoryW(WideFromUtf8((root / "data").c_str()).c_str(), nullptr);
  const std::string archive = root / "data\\pack.zip";
  WriteArchive(archive, {{.name = GetParam(), .data = "hostile"}});
  // Without this flag an extraction that threw nothing would skip the checks in the handler and go
  // unnoticed there.
  bool refused = false;
  try {
    UnzipFirstEntry(archive.c_str());
  } catch (CUnsafeEntryException* error) {
    refused = true;
    EXPECT_EQ(std::string(error->m_strEntryName), GetParam());
    // The exception is thrown by pointer, so the handler has to release it, after its last use of
    // the name.
    error->Delete();
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(root.List(), std::vector<std::string>{"data"});
  EXPECT_EQ(NamesIn(root / "data"), std::vector<std::string>{"pack.zip"});
}

// The names cover climbing out, absolute and drive-relative paths, a share, device names in either
// case and with an extension, streams, a final dot or space, and wildcards. The last one leads to
// root\data2\x, whose text begins with root\data although it is another folder, so comparing bare
// prefixes would let it through.
INSTANTIATE_TEST_SUITE_P(Names, Win32RefusedNameTest,
                         testing::Values("..\\x", "..\\..\\x", "docs\\..\\..\\x", "C:\\x", "C:x",
                                         "\\\\server\\share\\x", "CON", "nul.txt", "com1", "a:b",
                                         "report.txt:hidden", "x.", "x ", "a*b", "a?b",
                                         "..\\data2\\x"));

// Another program holds the source open while it is zipped: a reader that lets others read
// too leaves Zip free to read it; a holder that shares no reading, or that may write (whatever
// it shares), makes Zip fail as "in use by another program", with no archive made.
struct SourceHolder {
  const char* name;
  DWORD access;
  DWORD share;
  bool zipSucceeds;
};

class Win32HeldSourceTest : public testing::TestWithParam<SourceHolder> {};

TEST_P(Win32HeldSourceTest, ZipReadsBesideReadersAndFailsCleanlyBesideAWriter) {
  const SourceHolder& holder = GetParam();
  ScratchFolder folder;
  const std::string source = folder / "held.txt";
  WriteFileBytes(source, "held data");
  const HANDLE held = CreateFileW(WideFromUtf8(source.c_str()).c_str(), holder.access, holder.share,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the file is not really held, the rest of the test would prove nothing, so it stops here.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const CaughtFileError caught = CatchFileError([&] { ZipFiles({CString(source.c_str())}); });
  // Released before the source is read back: a holder that shares nothing would block this test's
  // own reading as well.
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(source), "held data");
  if (holder.zipSucceeds) {
    EXPECT_FALSE(caught.thrown) << caught.message;
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"held.txt", "held.zip"}));
    EXPECT_EQ(ReadFirstEntry(folder / "held.zip").data, "held data");
    return;
  }
  EXPECT_EQ(caught.cause, CFileException::sharingViolation);
  EXPECT_EQ(caught.fileName, source);
  // FailureMessage takes an exception object, so one is rebuilt from the values kept of the caught
  // one.
  CFileException error(caught.cause, caught.osError, caught.fileName.c_str());
  EXPECT_EQ(FailureMessage(&error), source + ": in use by another program.");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"held.txt"});
}

// Windows checks sharing both ways: the new open must fit what the holder shares, and the holder's
// access must fit what the new open shares. ReadWriterSharingEverything passes the first check but
// not the second, since Zip does not share writing.
INSTANTIATE_TEST_SUITE_P(
    Holders, Win32HeldSourceTest,
    testing::Values(SourceHolder{"ReaderSharingReading", GENERIC_READ, FILE_SHARE_READ, true},
                    SourceHolder{"ReaderSharingReadingAndWriting", GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                    SourceHolder{"ReaderSharingNothing", GENERIC_READ, 0, false},
                    SourceHolder{"WriterSharingReading", GENERIC_WRITE, FILE_SHARE_READ, false},
                    SourceHolder{"WriterSharingReadingAndWriting", GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, false},
                    SourceHolder{"ReadWriterSharingEverything", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false}),
    [](const testing::TestParamInfo<SourceHolder>& tested) { return tested.param.name; });

// While Zip reads its source, at every read, another program may open it for reading but not
// for writing, whatever that program shares.
struct OpensDuringRead {
  inline static std::string source;
  inline static int reads = 0;
  inline static int readersAdmitted = 0;
  inline static int writersAdmitted = 0;
  static bool Admitted(DWORD access) {
    // This open shares everything, so it cannot be refused for its own share mode; only the way
    // Zip holds the file decides.
    const HANDLE opened = CreateFileW(WideFromUtf8(source.c_str()).c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    // Closed at once, so that no probe is still open when the next one is made or when Zip goes
    // on.
    CloseHandle(opened);
    return true;
  }
  static int Hook(FileOperation operation, const char* path) {
    // Reads of other files pass uncounted. The null test must come before the comparison, as a
    // std::string may not be compared with a null pointer.
    if (operation != FileOperation::read || path == nullptr || source != path) return 0;
    ++reads;
    readersAdmitted += Admitted(GENERIC_READ) ? 1 : 0;
    writersAdmitted += Admitted(GENERIC_WRITE) ? 1 : 0;
    return 0;
  }
};

TEST(Win32Commands, WhileZipReadsItsSourceOthersMayReadItButNoneMayWriteIt) {
  ScratchFolder folder;
  const std::string data = TextLikeBytes(10000);
  OpensDuringRead::source = folder / "read.txt";
  WriteFileBytes(OpensDuringRead::source, data);
  const FileFaultHook previous = SetFileFaultHook(&OpensDuringRead::Hook);
  ZipFiles({CString(OpensDuringRead::source.c_str())});
  SetFileFaultHook(previous);
  // With no reads at all the two checks below would hold as 0 == 0. More than one read shows that
  // the source was probed again while Zip was part way through.
  EXPECT_GT(OpensDuringRead::reads, 1);
  EXPECT_EQ(OpensDuringRead::readersAdmitted, OpensDuringRead::reads);
  EXPECT_EQ(OpensDuringRead::writersAdmitted, 0);
  EXPECT_EQ(ReadFirstEntry(folder / "read.zip").data, data);
}

// Once Zip has opened its source, at the first query of its status, another program tries to
// move it aside and put another file under its name: the held source cannot be moved, and the
// entry carries the word of the file that was opened, hidden and read-only.
struct SwapsAfterOpen {
  inline static std::string source;
  inline static std::string other;
  inline static int tries = 0;
  inline static int moved = 0;
  static int Hook(FileOperation operation, const char* path) {
    if (operation != FileOperation::status || path == nullptr || source != path) return 0;
    ++tries;
    const std::wstring name = WideFromUtf8(source.c_str());
    // The second move runs only if the first one worked, as the name must be free: without a
    // replace flag MoveFileExW fails on an existing target.
    if (MoveFileExW(name.c_str(), (name + L".aside").c_str(), 0)) {
      ++moved;
      MoveFileExW(WideFromUtf8(other.c_str()).c_str(), name.c_str(), 0);
    }
    return 0;
  }
};

TEST(Win32Commands, ZipHoldsItsSourceAgainstASwapAndStoresTheOpenFilesWord) {
  ScratchFolder folder;
  SwapsAfterOpen::source = folder / "held.txt";
  SwapsAfterOpen::other = folder / "other.txt";
  WriteFileBytes(SwapsAfterOpen::source, "held data");
  WriteFileBytes(SwapsAfterOpen::other, "another file");
  SetFileAttributesW(WideFromUtf8(SwapsAfterOpen::source.c_str()).c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  const FileFaultHook previous = SetFileFaultHook(&SwapsAfterOpen::Hook);
  ZipFiles({CString(SwapsAfterOpen::source.c_str())});
  SetFileFaultHook(previous);
  // At least one attempt must have been made, or a count of no moves would mean nothing.
  EXPECT_GE(SwapsAfterOpen::tries, 1);
  EXPECT_EQ(SwapsAfterOpen::moved, 0);
  const FirstEntry entry = ReadFirstEntry(folder / "held.zip");
  EXPECT_EQ(entry.data, "held data");
  // 0x23 is archive 0x20, hidden 0x02 and read-only 0x01. The other file was given neither of the
  // last two, so its word would differ.
  EXPECT_EQ(entry.info.externalAttr, 0x23u);
}

TEST(Win32Commands, AFolderWhereAFileIsNeededIsSaidToBeOne) {
  ScratchFolder folder;
  // The folder takes the very name that Zip gives the archive of report.txt.
  CreateDirectoryW(WideFromUtf8((folder / "report.zip").c_str()).c_str(), nullptr);
  WriteFileBytes(folder / "report.txt", "data");
  const CaughtFileError caught =
      CatchFileError([&] { ZipFiles({CString((folder / "report.txt").c_str())}); });
  EXPECT_EQ(caught.cause, CFileException::accessDenied);
  CFileException error(caught.cause, caught.osError, caught.fileName.c_str());
  // The slash joins the scratch path with the whole text after it, file name and message together,
  // which gives the full expected sentence.
  EXPECT_EQ(FailureMessage(&error), folder / "report.zip: is a folder, not a file.");
}

TEST(Win32Commands, ContainmentIgnoresLetterCaseAsNtfsDoes) {
  ScratchFolder root;
  // Created in lower case, while the entry spells it DATA: a comparison that minds case would
  // refuse the entry as leading outside.
  CreateDirectoryW(WideFromUtf8((root / "data").c_str()).c_str(), nullptr);
  const std::string archive = root / "data\\pack.zip";
  // "..\DATA\x" leads back into data itself: the same folder on a case-blind file system.
  WriteArchive(archive, {{.name = "..\\DATA\\x.txt", .data = "inside"}});
  UnzipFirstEntry(archive.c_str());
  EXPECT_EQ(ReadFileBytes(root / "data\\x.txt"), "inside");
}

}  // namespace
