// Lexical full paths and the split of a path into drive and folder.
#include "platform/core/path.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "tests/support/caught_file_error.h"

namespace {

// Path functions are checked mostly as text operations, with tables of inputs and expected
// results. The working folder read here is the one outside input: it prefixes the expected results
// for relative paths. TryFullPath reports an unusable path by returning false, while FullPath
// throws a file exception for it, so the tests check both forms. The remaining tests cover
// splitting off the folder, finding separators and comparing names.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // A fatal gtest assertion returns without a value, so ASSERT_NE would not compile in a function
  // that returns a string.
  EXPECT_NE(getcwd(buffer, sizeof buffer), nullptr);
  return buffer;
}

TEST(Path, FullPathResolvesLexically) {
  const std::string cwd = CurrentFolder();
  // The root already ends in its separator; adding another would make the expected path for "x"
  // come out as "//x".
  const std::string cwdSlash = cwd == "/" ? cwd : cwd + "/";
  struct Row {
    std::string path;
    std::string expected;
  };
  // A ".." at the root stays there: in "/a/../../../b" the first one removes "a", the next two
  // change nothing, and "b" follows. A trailing separator survives, also after ".", but "/a/b/.."
  // ends without one.
  const Row rows[] = {
      {"/a/b/c", "/a/b/c"},
      {"rel/x", cwdSlash + "rel/x"},
      {"x", cwdSlash + "x"},
      {".", cwd},
      {"./", cwdSlash},
      {"/a/./b", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/a/b/..", "/a"},
      {"/a/..", "/"},
      {"/..", "/"},
      {"/a/../../../b", "/b"},
      {"/a/b/", "/a/b/"},
      {"/a/b/./", "/a/b/"},
      {"/a//b///c", "/a/b/c"},
      {"//a", "/a"},
      {"/", "/"},
      {"//", "/"},
      {"/a/.../b", "/a/.../b"},  // three dots are a name
      {"/a/..b/.c", "/a/..b/.c"},
      {"/no/such/folder/../x", "/no/such/x"},  // nothing is looked up
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    CString full;
    ASSERT_TRUE(TryFullPath(row.path.c_str(), full));
    EXPECT_EQ(full, row.expected.c_str());
    EXPECT_EQ(FullPath(row.path.c_str()), row.expected.c_str());
  }
}

TEST(Path, EmptyPathHasNoFullPath) {
  // The starting text shows that a failed call leaves the output as it was.
  CString full("unchanged");
  EXPECT_FALSE(TryFullPath("", full));
  EXPECT_FALSE(TryFullPath(nullptr, full));
  EXPECT_EQ(full, "unchanged");
}

// An absolute path of exactly length bytes, in components of at most 200 bytes.
std::string AbsolutePathOfLength(size_t length) {
  // The length must be at least 1. Full components of 201 bytes, separator included, are added
  // while more than that remains. For 500, two of them make 402 bytes, then a slash and 97 letters
  // fill the rest.
  std::string path;
  while (path.size() + 201 < length) path += "/" + std::string(200, 'p');
  return path + "/" + std::string(length - path.size() - 1, 'z');
}

TEST(Path, LengthLimitsOfThisPlatform) {
  struct Row {
    std::string path;
    bool resolves;
  };
  // A component may have 255 bytes, and a longer one fails even when a following ".." would drop
  // it. PATH_MAX counts the terminating NUL, so PATH_MAX - 1 bytes is the longest result. That
  // limit applies to the result, not the input: a longer input passes if resolving it shortens it
  // enough.
  const Row rows[] = {
      {"/d/" + std::string(255, 'n'), true},
      {"/d/" + std::string(256, 'n'), false},
      {"/d/" + std::string(256, 'n') + "/..", false},
      {AbsolutePathOfLength(PATH_MAX - 1), true},
      {AbsolutePathOfLength(PATH_MAX), false},
      {AbsolutePathOfLength(PATH_MAX + 500), false},
      {AbsolutePathOfLength(PATH_MAX - 1) + "/..", true},
      {"/" + std::string(PATH_MAX * 2, '/') + "a", true},  // short once the separators go
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.size());
    CString full;
    EXPECT_EQ(TryFullPath(row.path.c_str(), full), row.resolves);
  }
}

TEST(Path, ResultLongerThanThePlatformAllowsIsABadPath) {
  const std::string path = AbsolutePathOfLength(PATH_MAX);
  const CaughtFileError caught = CatchFileError([&] { FullPath(path.c_str()); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::badPath);
  EXPECT_EQ(caught.fileName, path);
}

TEST(Path, FullPathOfNothingIsABadPath) {
  const CaughtFileError caught = CatchFileError([] { FullPath(""); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::badPath);
  EXPECT_EQ(caught.message, "an unnamed file contains an invalid path.");
}

TEST(Path, SplitPathGivesAnEmptyDriveAndTheFolderWithItsSeparator) {
  struct Row {
    const char* path;
    const char* folder;
  };
  const Row rows[] = {
      {"/home/u/report.zip", "/home/u/"},
      {"/report.zip", "/"},
      {"data/x", "data/"},
      {"report.zip", ""},
      {"/a/b/", "/a/b/"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Stale contents show that both outputs are overwritten, even when the result is empty.
    CString drive("stale");
    CString folder("stale");
    SplitPath(row.path, &drive, &folder);
    EXPECT_TRUE(drive.IsEmpty());
    EXPECT_EQ(folder, row.folder);
    EXPECT_EQ(FolderOf(row.path), row.folder);
  }
}

TEST(Path, OnlySlashSeparatesAndNamesCompareByteForByte) {
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_FALSE(IsPathSeparator('\\'));
  EXPECT_EQ(FindLastSeparator("a/b\\c"), 1);
  // The search starts at index 4, past the slash at 3, and the result 5 still counts from the
  // beginning of the string.
  EXPECT_EQ(FindSeparator("a\\b/c/d", 4), 5);
  EXPECT_EQ(FindSeparator("a/b", 2), -1);
  EXPECT_TRUE(SamePath("/data/x", "/data/x"));
  EXPECT_FALSE(SamePath("/data/x", "/DATA/x"));
  EXPECT_TRUE(PathStartsWith("/data/x", "/data/"));
  EXPECT_FALSE(PathStartsWith("/DATA/x", "/data/"));
  EXPECT_FALSE(PathStartsWith("/data", "/data/"));
}

TEST(Path, NoNameIsMisreadHere) {
  // Names that Windows would take for devices, drives or streams are plain names on POSIX.
  for (const char* name : {"CON", "nul.txt", "a:b", "C:\\x", "x.", "x ", "a*b", "\\\\s\\x"}) {
    EXPECT_FALSE(IsNameMisreadBySystem(name)) << name;
  }
}

TEST(Path, SplitPathFillsOnlyTheOutputsAsked) {
  CString folder;
  SplitPath("/a/b", nullptr, &folder);
  EXPECT_EQ(folder, "/a/");
  CString drive("stale");
  SplitPath("/a/b", &drive, nullptr);
  EXPECT_TRUE(drive.IsEmpty());
}

}  // namespace
