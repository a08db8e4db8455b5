// The progress line: its text, when it is drawn and redrawn, and how it is erased.
#include "app/command_line/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Drives the progress line with a clock that the tests set by hand, so that delays, redraw periods
// and rates come out exact. The fixture's tests move g_nowMs between BeginFile and Advance and
// compare every byte drawn, carriage returns and erasing blanks included. The table of lines calls
// the static Text with an elapsed time instead and needs neither clock nor file.
uint64_t g_nowMs = 0;
uint64_t FakeClock() { return g_nowMs; }

constexpr uint64_t kMiB = 1024 * 1024;

// A progress line drawing into a temporary file, whose bytes the test reads back.
class ProgressLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Not 0, so that a time counted from the clock's zero instead of from BeginFile would spoil
    // the expected rates.
    g_nowMs = 5000;
    m_file = std::tmpfile();
    ASSERT_NE(m_file, nullptr);
  }
  void TearDown() override { std::fclose(m_file); }

  std::string Drawn() {
    std::fflush(m_file);
    std::string bytes;
    std::rewind(m_file);
    // Reading up to the end of the file also lets the line write on afterwards: C allows output
    // straight after input only there or after a seek.
    for (int c; (c = std::fgetc(m_file)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }

  std::FILE* m_file = nullptr;
};

TEST_F(ProgressLineTest, NothingIsDrawnBeforeTheDelayNorErased) {
  {
    CProgressLine line(m_file, 80, 1000, FakeClock);
    line.BeginFile("big.txt", 100 * kMiB);
    g_nowMs += 999;
    line.Advance(10 * kMiB);
  }
  EXPECT_EQ(Drawn(), "");
}

TEST_F(ProgressLineTest, AfterTheDelayTheLineShowsAndIsErasedAtTheEnd) {
  {
    CProgressLine line(m_file, 80, 1000, FakeClock);
    line.BeginFile("big.txt", 100 * kMiB);
    g_nowMs += 2000;
    line.Advance(25 * kMiB);
  }
  // 25 MiB in 2 s make 12.5 MiB/s, and the 75 MiB left take 6 s at that rate.
  const std::string text = "big.txt  25%  12.5 MiB/s  0:06 left";
  EXPECT_EQ(Drawn(), "\r" + text + "\r" + std::string(text.size(), ' ') + "\r");
}

TEST_F(ProgressLineTest, RedrawsAtMostEveryRedrawPeriodAndCoversALongerLine) {
  CProgressLine line(m_file, 80, 0, FakeClock);
  line.BeginFile("a", 4000 * kMiB);
  g_nowMs += 1000;
  line.Advance(kMiB);
  g_nowMs += CProgressLine::kRedrawMs - 1;
  line.Advance(kMiB + CProgressLine::kCheckBytes);  // too soon: not drawn
  g_nowMs += 1;
  line.Advance(2 * kMiB);
  // First 3999 MiB are left at 1 MiB/s: 3999 s, or 1:06:39. The second text is two characters
  // shorter, hence the two blanks that cover the old end.
  EXPECT_EQ(Drawn(), "\ra  0%  1.0 MiB/s  1:06:39 left\ra  0%  1.7 MiB/s  39:59 left  ");
}

TEST_F(ProgressLineTest, TheClockIsReadOnlyOnceABlockOfBytes) {
  CProgressLine line(m_file, 80, 0, FakeClock);
  line.BeginFile("a", 100 * kMiB);
  line.Advance(1);  // draws, and the next look is a check block further
  g_nowMs += 2000;
  // One byte short of the next look at 1 + kCheckBytes, so the two seconds gone by stay unnoticed.
  line.Advance(CProgressLine::kCheckBytes);
  EXPECT_EQ(Drawn(), "\ra  0%");
  line.Advance(2 * kMiB);
  EXPECT_EQ(Drawn().substr(6), "\ra  2%  1.0 MiB/s  1:38 left");
}

TEST_F(ProgressLineTest, TheNextFileErasesTheLineOfTheOneBefore) {
  CProgressLine line(m_file, 80, 0, FakeClock);
  line.BeginFile("a", 0);
  line.Advance(0);
  line.BeginFile("b", 0);
  EXPECT_EQ(Drawn(), "\ra  100%\r       \r");
}

struct TextCase {
  const char* what;
  std::string place;
  std::string name;
  uint64_t done;
  uint64_t total;
  uint64_t elapsedMs;
  unsigned width;
  std::string text;
};

class ProgressTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ProgressTextTest, SaysNamePercentRateAndTimeLeft) {
  const TextCase& c = GetParam();
  EXPECT_EQ(CProgressLine::Text(c.place, c.name, c.done, c.total, c.elapsedMs, c.width), c.text);
}

// The width counts bytes and limits the whole line. In CutKeepsUtf8Whole, 11 less 6 for the
// percentage and 3 for the dots leaves 2 bytes; the last two of the name would start inside a
// character, so only the x stays.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressTextTest,
    testing::Values(
        TextCase{"Half", "", "r.txt", 50 * kMiB, 100 * kMiB, 10000, 79,
                 "r.txt  50%  5.0 MiB/s  0:10 left"},
        TextCase{"NoTimeYet", "", "r.txt", 0, 100, 0, 79, "r.txt  0%"},
        // The first blocks' rate is no guide: a 20-second job looked like one of 12 minutes.
        TextCase{"NoRateBeforeASecond", "", "r.txt", kMiB, 100 * kMiB, 999, 79, "r.txt  1%"},
        TextCase{"RateFromASecondOn", "", "r.txt", kMiB, 100 * kMiB, 1000, 79,
                 "r.txt  1%  1.0 MiB/s  1:39 left"},
        TextCase{"Hours", "", "r", kMiB, 4000 * kMiB, 1000, 79, "r  0%  1.0 MiB/s  1:06:39 left"},
        TextCase{"EmptyFile", "", "e", 0, 0, 10, 79, "e  100%"},
        TextCase{"WhichOfSeveral", "2/5 ", "notes.txt", 41, 100, 0, 79, "2/5 notes.txt  41%"},
        TextCase{"LongNameLosesItsStart", "", "folder/a-very-long-name.txt", kMiB, 2 * kMiB, 1000,
                 40, "...g-name.txt  50%  1.0 MiB/s  0:01 left"},
        TextCase{"LongNameKeepsThePlace", "12/20 ", "folder/a-very-long-name.txt", 1, 2, 0, 30,
                 "12/20 ...ry-long-name.txt  50%"},
        TextCase{"CutKeepsUtf8Whole", "", "\xc3\xa9\xc3\xa9\xc3\xa9x", 0, 0, 0, 11, "...x  100%"},
        TextCase{"ControlsShowEscaped", "",
                 "a\x1b[2Jb\x9b"
                 "c\xe2\x80\xae",
                 0, 0, 0, 79, "a\\x1b[2Jb\\x9bc\\xe2\\x80\\xae  100%"},
        TextCase{"NarrowTerminal", "", "name", kMiB, 2 * kMiB, 1000, 8, "  50%  1"}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.what); });

}  // namespace
