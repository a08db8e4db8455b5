// The one box of the desktop's "Extract all": what each archive gave and what it skipped, every
// line escaped, and a box of bounded size however many archives, entries and characters.
#include "app/shell/unzip_all_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/printable_text.h"

namespace {

// Builds a result with nothing skipped and no failure. outcome.entries starts as files plus
// folders, so whatever adds skipped entries later has to raise it too, as Skip does. target is a
// full path with a closing slash.
UnzipAllResult Extracted(const std::string& archive, uint64_t files, uint64_t folders,
                         const std::string& target, bool created) {
  UnzipAllResult result;
  result.archive = archive;
  result.outcome.files = files;
  result.outcome.folders = folders;
  result.outcome.entries = files + folders;
  result.outcome.target = target;
  result.outcome.createdTarget = created;
  return result;
}

// Skips count entries of result, each with the message the command gives: the archive's path
// first.
void Skip(UnzipAllResult& result, size_t count, const std::string& why = "is a symbolic link") {
  // Names restart at link0 on each call, so a second call on the same result would repeat them.
  for (size_t k = 0; k < count; ++k) {
    const std::string name = "link" + std::to_string(k);
    // The path is escaped here as in a real message. The expected box lines start at "entry", so
    // these tests also check that the report drops this prefix under the archive's own line.
    std::string message = PrintableText(result.archive.str());
    message += ": entry \"";
    message += name;
    message += "\" ";
    message += why;
    message += "; skipped.";
    result.outcome.skipped.push_back({name, message});
  }
  // Skipped entries count as entries of the archive: 3 files and 2 skips make 5.
  result.outcome.entries += count;
}

// A line break at the very end gives no extra empty line here, so only the tests that compare the
// whole text would notice one.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

size_t CodePoints(const std::string& text) {
  size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. For é, C3 & C0 is C0 and
  // counts, while A9 & C0 is 80 and does not, which gives one.
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

struct ExtractedCase {
  uint64_t files, folders;
  bool created;
  const char* line;
};

class ExtractedLineTest : public testing::TestWithParam<ExtractedCase> {};

TEST_P(ExtractedLineTest, SaysWhatTheArchiveGaveAndWhere) {
  const ExtractedCase& row = GetParam();
  const std::vector<UnzipAllResult> results = {Extracted("/home/u/Downloads/pack.tar.zip",
                                                         row.files, row.folders,
                                                         "/home/u/Downloads/pack/", row.created)};
  const UnzipAllBox box = ReportUnzipAll(results);
  // Compares the whole text, so a box for one archive must also end without a line break.
  EXPECT_EQ(box.text, row.line);
  EXPECT_EQ(box.icon, MB_ICONINFORMATION);
  // Holds for the row with no files and no folders too: an empty archive is no failure.
  EXPECT_TRUE(AllExtracted(results));
}

// The rows cover singular and plural, a count of zero left out, and both wordings of the target.
// The archive is pack.tar.zip but the target ends in pack, so a folder name made by just dropping
// .zip would show as pack.tar and fail.
INSTANTIATE_TEST_SUITE_P(
    Counts, ExtractedLineTest,
    testing::Values(
        ExtractedCase{2, 0, true, "Extracted 2 files from pack.tar.zip into the new folder pack."},
        ExtractedCase{1, 1, false,
                      "Extracted 1 file and 1 folder from pack.tar.zip into its folder."},
        ExtractedCase{
            12, 3, true,
            "Extracted 12 files and 3 folders from pack.tar.zip into the new folder pack."},
        ExtractedCase{0, 2, false, "Extracted 2 folders from pack.tar.zip into its folder."},
        ExtractedCase{0, 0, false, "Extracted nothing from pack.tar.zip."}));

// One archive with skips is enough to turn the icon into a warning and AllExtracted to false,
// though the other archive is complete.
TEST(UnzipAllReportTest, ListsEachSkippedEntryUnderItsArchiveAndWarns) {
  std::vector<UnzipAllResult> results = {Extracted("/d/one.zip", 3, 0, "/d/one/", true),
                                         Extracted("/d/two.zip", 1, 0, "/d/", false)};
  Skip(results[0], 2);
  const UnzipAllBox box = ReportUnzipAll(results);
  EXPECT_EQ(box.text,
            "Extracted 3 files from one.zip into the new folder one; skipped 2 entries:\n"
            "entry \"link0\" is a symbolic link; skipped.\n"
            "entry \"link1\" is a symbolic link; skipped.\n"
            "Extracted 1 file from two.zip into its folder.");
  EXPECT_EQ(box.icon, MB_ICONEXCLAMATION);
  EXPECT_FALSE(AllExtracted(results));
}

TEST(UnzipAllReportTest, AFailedArchiveStopsTheIconAndTheOthersStillShow) {
  std::vector<UnzipAllResult> results = {
      Extracted("/d/a.zip", 1, 0, "/d/", false),
      UnzipAllResult{"/d/gone.zip", {}, "/d/gone.zip: no such file."},
      Extracted("/d/c.zip", 4, 0, "/d/c/", true)};
  Skip(results[0], 1);
  // Unlike gone.zip, which has only a message and an empty outcome, this archive fails after
  // giving 4 files, so it takes two lines: what it gave, then the failure. The stop icon also has
  // to win over the warning that the skip in a.zip would give.
  results[2].outcome.failure = "/d/c.zip: the archive is damaged or not a ZIP archive.";
  const UnzipAllBox box = ReportUnzipAll(results);
  EXPECT_EQ(box.text,
            "Extracted 1 file from a.zip into its folder; skipped 1 entry:\n"
            "entry \"link0\" is a symbolic link; skipped.\n"
            "/d/gone.zip: no such file.\n"
            "Extracted 4 files from c.zip into the new folder c.\n"
            "/d/c.zip: the archive is damaged or not a ZIP archive.");
  EXPECT_EQ(box.icon, MB_ICONSTOP);
  EXPECT_FALSE(AllExtracted(results));
}

// A name with a line break, a terminal's control sequence or a bidirectional override cannot
// make a line of its own or turn the text around.
TEST(UnzipAllReportTest, EveryNameIsEscapedAndOnlyTheReportBreaksLines) {
  const std::string hostile = "a\nAll done.\x1b[2J\xe2\x80\xae";
  UnzipAllResult result = Extracted("/d/" + hostile + ".zip", 1, 0, "/d/" + hostile + "/", true);
  result.outcome.skipped.push_back({hostile, "entry \"" + PrintableText(hostile) + "\": skipped."});
  const UnzipAllBox box = ReportUnzipAll({result});
  // Each unwanted byte becomes a backslash, x and two hex digits, so the three bytes of the
  // override character U+202E give three escapes.
  const std::string shown = "a\\x0aAll done.\\x1b[2J\\xe2\\x80\\xae";
  EXPECT_EQ(box.text, "Extracted 1 file from " + shown + ".zip into the new folder " + shown +
                          "; skipped 1 entry:\nentry \"" + shown + "\": skipped.");
}

TEST(UnzipAllReportTest, ManySkippedEntriesShowTenAndSayHowManyMore) {
  UnzipAllResult result = Extracted("/d/pack.zip", 5, 0, "/d/pack/", true);
  Skip(result, kSkippedEntriesShown + 15);
  const std::vector<std::string> lines = LinesOf(ReportUnzipAll({result}).text);
  // The archive's line, the entries shown and the closing count: with kSkippedEntriesShown at 10,
  // 25 skips make 12 lines.
  ASSERT_EQ(lines.size(), 1 + kSkippedEntriesShown + 1);
  EXPECT_EQ(lines[0], "Extracted 5 files from pack.zip into the new folder pack; skipped " +
                          std::to_string(kSkippedEntriesShown + 15) + " entries:");
  EXPECT_EQ(lines[kSkippedEntriesShown], "entry \"link" + std::to_string(kSkippedEntriesShown - 1) +
                                             "\" is a symbolic link; skipped.");
  EXPECT_EQ(lines.back(), "and 15 more entries skipped.");
}

TEST(UnzipAllReportTest, ManyArchivesKeepTheBoxToItsLinesAndSayHowManyMore) {
  std::vector<UnzipAllResult> results;
  const size_t archives = kBoxLinesShown + 10;
  for (size_t k = 0; k < archives; ++k) {
    const std::string name = "a" + std::to_string(k);
    results.push_back(Extracted("/d/" + name + ".zip", 1, 0, "/d/", false));
  }
  const std::vector<std::string> lines = LinesOf(ReportUnzipAll(results).text);
  ASSERT_EQ(lines.size(), kBoxLinesShown);
  // The closing line takes one of the kBoxLinesShown places, so the last archive shown has index
  // kBoxLinesShown - 2. Of kBoxLinesShown + 10 lines, kBoxLinesShown - 1 are shown and 11 are
  // left.
  EXPECT_EQ(
      lines[kBoxLinesShown - 2],
      "Extracted 1 file from a" + std::to_string(kBoxLinesShown - 2) + ".zip into its folder.");
  EXPECT_EQ(lines.back(), "and 11 more lines not shown.");
}

// Cut in the middle, on whole characters: the start says which archive, the end what became
// of the entry.
TEST(UnzipAllReportTest, ALongLineIsCutInItsMiddleOnWholeCharacters) {
  UnzipAllResult result = Extracted("/d/pack.zip", 0, 0, "/d/", false);
  std::string name;
  // Two bytes per character, so a cut at a byte offset could split one, and a limit counted in
  // bytes would fail the CodePoints check.
  for (int k = 0; k < 300; ++k) name += "\xc3\xa9";  // é
  result.outcome.skipped.push_back({name, "entry \"" + name + "\" is a symbolic link; skipped."});
  const std::vector<std::string> lines = LinesOf(ReportUnzipAll({result}).text);
  ASSERT_EQ(lines.size(), 2u);
  const std::string& cut = lines[1];
  // The ellipsis counts towards the limit.
  EXPECT_EQ(CodePoints(cut), kBoxLineCharacters);
  EXPECT_EQ(PrintableText(cut), cut) << "a character was cut in two";
  EXPECT_TRUE(cut.starts_with("entry \"\xc3\xa9\xc3\xa9"));
  EXPECT_TRUE(cut.ends_with("\xc3\xa9\" is a symbolic link; skipped."));
  // The bytes E2 80 A6 are the ellipsis, here with a whole é on either side.
  EXPECT_NE(cut.find("\xc3\xa9\xe2\x80\xa6\xc3\xa9"), std::string::npos);
}

}  // namespace
