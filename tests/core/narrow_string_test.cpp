// CString: searching, cutting and joining as the path and name code uses them.
#include "platform/core/narrow_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test builds its own CString values from literals and checks them by index or by content.
// Positions are zero-based byte offsets, and -1 stands for no match. The find and cut tests run
// tables of edge cases; a later test chains them, feeding a found index into Mid or Left to take a
// path apart.
TEST(NarrowString, ConstructionAndLength) {
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_EQ(CString("abc").GetLength(), 3);
  // The explicit length keeps the byte after the embedded NUL; a scan for the terminator would
  // stop at length 1.
  const CString withNul("a\0b", 3);
  EXPECT_EQ(withNul.GetLength(), 3);
  EXPECT_EQ(withNul.GetAt(2), 'b');
  EXPECT_STREQ(static_cast<const char*>(CString("text")), "text");
  EXPECT_EQ(CString(std::string("s")).str(), "s");
}

TEST(NarrowString, KeepsBytesAboveAsciiUnchanged) {
  // Both non-ASCII letters take two bytes, so the dot sits at 2 + 4 = 6 and the length counts 10
  // bytes, not 8 characters.
  const CString name("gr\xC3\xBC\xC3\x9F.txt");
  EXPECT_EQ(name.GetLength(), 10);
  EXPECT_EQ(name.Find('.'), 6);
  EXPECT_EQ(static_cast<unsigned char>(name.GetAt(2)), 0xC3);
}

TEST(NarrowString, FindFromStartOrFromAPosition) {
  const CString path("/home/u/my.docs/report.txt");
  struct Row {
    char ch;
    int start;
    int expected;
  };
  // The start itself is searched: from 10 the dot at 10 is found, from 11 the one at 22. The path
  // has 26 bytes, so starts of 26, 100 and -1 find nothing.
  const Row rows[] = {
      {'.', 0, 10}, {'.', 10, 10}, {'.', 11, 22}, {'.', 23, -1},  {'/', 0, 0},   {'/', 1, 5},
      {'x', 0, 24}, {'q', 0, -1},  {'.', 26, -1}, {'.', 100, -1}, {'.', -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.ch) + " from " + std::to_string(row.start));
    EXPECT_EQ(path.Find(row.ch, row.start), row.expected);
  }
  EXPECT_EQ(CString().Find('a'), -1);
}

TEST(NarrowString, ReverseFindGivesTheLastOccurrence) {
  EXPECT_EQ(CString("/home/u/report.txt").ReverseFind('/'), 7);
  EXPECT_EQ(CString("a.b.c").ReverseFind('.'), 3);
  EXPECT_EQ(CString("report").ReverseFind('/'), -1);
  EXPECT_EQ(CString("/").ReverseFind('/'), 0);
  EXPECT_EQ(CString().ReverseFind('/'), -1);
}

TEST(NarrowString, LeftCutsToTheCount) {
  const CString text("report.txt");
  struct Row {
    int count;
    const char* expected;
  };
  const Row rows[] = {{0, ""}, {1, "r"}, {6, "report"}, {10, "report.txt"}, {50, "report.txt"},
                      {-1, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    EXPECT_EQ(text.Left(row.count), row.expected);
  }
}

TEST(NarrowString, MidGivesTheRestFromAnIndex) {
  const CString text("/d/report.txt");
  struct Row {
    int first;
    const char* expected;
  };
  // Index 12 is the last of 13 bytes; from 13 on nothing is left, and a negative index counts as
  // 0.
  const Row rows[] = {{0, "/d/report.txt"}, {3, "report.txt"}, {12, "t"}, {13, ""}, {40, ""},
                      {-2, "/d/report.txt"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(text.Mid(row.first), row.expected);
  }
}

TEST(NarrowString, NameAndBaseOfAPathFromFindAndCut) {
  const CString path("/data/report.txt");
  EXPECT_EQ(path.Mid(path.ReverseFind('/') + 1), "report.txt");
  EXPECT_EQ(path.Left(path.Find('.')) + ".zip", "/data/report.zip");
  const CString bare("README");
  // Without a separator ReverseFind gives -1, which + 1 turns into 0, so Mid returns the whole
  // name.
  EXPECT_EQ(bare.Mid(bare.ReverseFind('/') + 1), "README");
}

TEST(NarrowString, ConcatenationInEveryForm) {
  const CString folder("/d/");
  EXPECT_EQ(folder + CString("x"), "/d/x");
  EXPECT_EQ(folder + "x", "/d/x");
  EXPECT_EQ("/e" + folder, "/e/d/");
  CString built;
  built += "a";
  built += CString("b");
  built += CString();
  EXPECT_EQ(built, "ab");
  EXPECT_EQ(built.GetLength(), 2);
}

TEST(NarrowString, ComparisonIsByteForByte) {
  EXPECT_TRUE(CString("Data") == CString("Data"));
  EXPECT_FALSE(CString("Data") == CString("data"));
  EXPECT_FALSE(CString("a\0b", 3) == CString("a"));
}

}  // namespace
