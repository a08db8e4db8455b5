// Windows paths: both separators, drives and shares, names compared regardless of letter case,
// and the names that Windows would misread.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(Win32Path, FullPathResolvesBothSeparatorsAndDots) {
  struct Row {
    const char* path;
    const char* full;
  };
  const Row rows[] = {
      {"C:\\data\\x.zip", "C:\\data\\x.zip"},
      {"C:/data/sub/../x.zip", "C:\\data\\x.zip"},
      {"C:\\data\\.\\docs\\", "C:\\data\\docs\\"},
      {"C:\\..\\..\\x", "C:\\x"},
      {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
  };
  for (const Row& row : rows) {
    CString full;
    ASSERT_TRUE(TryFullPath(row.path, full)) << row.path;
    EXPECT_EQ(full, row.full) << row.path;
  }
  CString full;
  EXPECT_FALSE(TryFullPath("", full));
  EXPECT_FALSE(TryFullPath(("C:\\" + std::string(256, 'n')).c_str(), full));
  EXPECT_TRUE(TryFullPath(("C:\\" + std::string(255, 'n')).c_str(), full));
}

TEST(Win32Path, SplitPathGivesTheDriveOrShareAndTheFolder) {
  struct Row {
    const char* path;
    const char* drive;
    const char* folder;
    const char* folderOf;
  };
  const Row rows[] = {
      {"C:\\data\\x.zip", "C:", "\\data\\", "C:\\data\\"},
      {"C:/data/x.zip", "C:", "/data/", "C:/data/"},
      {"C:\\x.zip", "C:", "\\", "C:\\"},
      {"\\\\server\\share\\dir\\x.zip", "\\\\server\\share", "\\dir\\", "\\\\server\\share\\dir\\"},
      {"data\\x.zip", "", "data\\", "data\\"},
      {"x.zip", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    CString drive;
    CString folder;
    SplitPath(row.path, &drive, &folder);
    EXPECT_EQ(drive, row.drive);
    EXPECT_EQ(folder, row.folder);
    EXPECT_EQ(FolderOf(row.path), row.folderOf);
  }
}

TEST(Win32Path, BothSlashesSeparate) {
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_FALSE(IsPathSeparator(':'));
  EXPECT_EQ(FindLastSeparator("a/b\\c"), 3);
  EXPECT_EQ(FindLastSeparator("abc"), -1);
  EXPECT_EQ(FindSeparator("a\\b/c", 2), 3);
  EXPECT_EQ(FindSeparator("a\\b", 2), -1);
}

TEST(Win32Path, NamesCompareRegardlessOfLetterCase) {
  EXPECT_TRUE(SamePath("C:\\Data\\X.zip", "c:\\data\\x.ZIP"));
  EXPECT_TRUE(SamePath("C:/data/x", "C:\\data\\x"));
  EXPECT_TRUE(SamePath("C:\\R\xC3\x89SUM\xC3\x89", "c:\\r\xC3\xA9sum\xC3\xA9"));
  EXPECT_FALSE(SamePath("C:\\data\\x", "C:\\data\\y"));
  EXPECT_FALSE(SamePath("C:\\data", "C:\\data\\"));
  EXPECT_TRUE(PathStartsWith("C:\\DATA\\x", "c:\\data\\"));
  EXPECT_FALSE(PathStartsWith("C:\\data2\\x", "C:\\data\\"));
  EXPECT_FALSE(PathStartsWith("C:\\dat", "C:\\data\\"));
}

// Names the file system takes as one have one key, and names it keeps apart keep theirs: the
// system's upper case of every letter, not the ASCII ones alone, and no language's rules. Each
// pair is also put to the file system itself: the second name opens the first one's file
// exactly when the keys agree.
TEST(Win32Path, ComparisonKeysAgreeWithTheFileSystem) {
  struct Row {
    const char* first;
    const char* second;
    bool same;
  };
  const Row rows[] = {
      {"A.txt", "a.txt", true},
      {"R\xC3\x89SUM\xC3\x89", "r\xC3\xA9sum\xC3\xA9", true},          // É, é
      {"\xD0\x94\xD0\xBE\xD0\xBC", "\xD0\xB4\xD0\x9E\xD0\x9C", true},  // Дом, дОМ
      {"\xCE\xA3", "\xCF\x83", true},                                  // Σ, σ
      {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},                          // Ａ, ａ
      {"\xC5\xB8", "\xC3\xBF", true},                                  // Ÿ, ÿ
      {"stra\u00DFe", "STRASSE", false},                               // ß, SS
      {"i", "\xC4\xB0", false},                                        // i, İ
      {"\xC4\xB1", "I", false},                                        // ı, I
      {"a.txt", "a.txt ", false},
      {"a1", "a2", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.first) + " | " + row.second);
    EXPECT_EQ(PathComparisonKey(row.first) == PathComparisonKey(row.second), row.same);
    EXPECT_EQ(SamePath(row.first, row.second), row.same);
    if (std::string(row.second).back() == ' ') continue;  // Win32 paths lose a final space
    ScratchFolder folder;
    WriteFileBytes(folder / row.first, "first");
    const HANDLE second = CreateFileW(WideFromUtf8((folder / row.second).c_str()).c_str(),
                                      GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(second == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS, row.same);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  }
  EXPECT_EQ(PathComparisonKey("docs/Report.TXT"), PathComparisonKey("DOCS\\report.txt"));
}

struct NameCase {
  const char* name;
  bool misread;
};

class Win32NameTest : public testing::TestWithParam<NameCase> {};

TEST_P(Win32NameTest, IsMisreadOnlyWhereWindowsWouldReadSomethingElse) {
  EXPECT_EQ(IsNameMisreadBySystem(GetParam().name), GetParam().misread) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Win32NameTest,
    testing::Values(
        // A drive or a share.
        NameCase{"C:\\x", true}, NameCase{"c:x", true}, NameCase{"\\\\server\\share\\x", true},
        NameCase{"//server/share/x", true},
        // A stream of a file.
        NameCase{"a:b", true}, NameCase{"report.txt::$DATA", true},
        // Devices, with or without extension, in any case and any folder.
        NameCase{"CON", true}, NameCase{"nul", true}, NameCase{"NUL.txt", true},
        NameCase{"aux.tar.gz", true}, NameCase{"docs/prn", true}, NameCase{"COM1", true},
        NameCase{"lpt9.log", true}, NameCase{"COM\xC2\xB9", true}, NameCase{"conin$", true},
        NameCase{"CON .txt", true}, NameCase{"con/x.txt", true},
        // What Windows strips.
        NameCase{"x.", true}, NameCase{"x ", true}, NameCase{"dir./x", true},
        NameCase{"dir /x", true},
        // Forbidden characters.
        NameCase{"a<b", true}, NameCase{"a>b", true}, NameCase{"a\"b", true}, NameCase{"a|b", true},
        NameCase{"a?b", true}, NameCase{"a*b", true},
        NameCase{"a\x01"
                 "b",
                 true},
        NameCase{"a\tb", true},
        // Ordinary names, dotted and non-ASCII ones included.
        NameCase{"report.txt", false}, NameCase{"docs/report.txt", false},
        NameCase{"docs\\report.txt", false}, NameCase{".profile", false}, NameCase{"../x", false},
        NameCase{"./x", false}, NameCase{"CONSOLE.txt", false}, NameCase{"COM10", false},
        NameCase{"COM0", false}, NameCase{"nullable", false},
        NameCase{"r\xC3\xA9sum\xC3\xA9.txt", false}, NameCase{"/report.txt", false},
        NameCase{"a b.txt", false}));

}  // namespace
