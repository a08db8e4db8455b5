// DosDateTimeFromTime and TimeFromDosDateTime in a zone with daylight saving time.
#include "archive/dos_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/calendar_time.h"
#include "tests/support/local_fields.h"
#include "tests/support/scoped_time_zone.h"

namespace {

// Central European time, with summer time from the last Sunday of March to the last of October.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class DosTimeTest : public testing::Test {
 protected:
  static time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return TimeFromLocalTime(LocalFields(year, month, day, hour, minute, second));
  }

 private:
  const ScopedTimeZone m_zone{kZone};
};

TEST_F(DosTimeTest, NonzeroStoredWordPassesUnchanged) {
  EXPECT_EQ(DosDateTimeFromTime(0x12345678, LocalTime(2000, 1, 1, 0, 0, 0)), 0x12345678u);
  EXPECT_EQ(DosDateTimeFromTime(1, kInvalidTime), 1u);
}

TEST_F(DosTimeTest, LocalTimesGiveTheirWords) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint32_t word;
  };
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x00210000},      {2000, 2, 29, 13, 45, 30, 0x285D6DAF},
      {2000, 2, 29, 13, 45, 31, 0x285D6DAF},  // the second is halved, truncating
      {2024, 7, 15, 12, 0, 0, 0x58EF6000},    // summer time: the local hour is kept
      {2024, 1, 15, 12, 0, 0, 0x582F6000},    {2107, 12, 31, 23, 59, 58, 0xFF9FBF7D},
      {2107, 12, 31, 23, 59, 59, 0xFF9FBF7D},
  };
  for (const Case& c : cases) {
    const time_t time = LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(DosDateTimeFromTime(0, time), c.word)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.second;
  }
}

TEST_F(DosTimeTest, TimesOutsideTheWordsRangeAreClamped) {
  EXPECT_EQ(DosDateTimeFromTime(0, LocalTime(1979, 12, 31, 23, 59, 59)), kDosDateTimeFirst);
  EXPECT_EQ(DosDateTimeFromTime(0, 0), kDosDateTimeFirst);  // 1970
  EXPECT_EQ(DosDateTimeFromTime(0, LocalTime(1900, 6, 1, 12, 0, 0)), kDosDateTimeFirst);
  EXPECT_EQ(DosDateTimeFromTime(0, LocalTime(2108, 1, 1, 0, 0, 0)), kDosDateTimeLast);
  EXPECT_EQ(DosDateTimeFromTime(0, LocalTime(3000, 1, 1, 0, 0, 0)), kDosDateTimeLast);
  EXPECT_EQ(kDosDateTimeFirst, 0x00210000u);
  EXPECT_EQ(kDosDateTimeLast, 0xFF9FBF7Du);
}

TEST_F(DosTimeTest, InvalidOrUnconvertibleTimeGivesFirstMoment) {
  EXPECT_EQ(DosDateTimeFromTime(0, kInvalidTime), kDosDateTimeFirst);
  // Far beyond the years a broken-down time can hold.
  EXPECT_EQ(DosDateTimeFromTime(0, static_cast<time_t>(1) << 62), kDosDateTimeFirst);
}

TEST_F(DosTimeTest, WordGivesItsLocalTime) {
  EXPECT_EQ(TimeFromDosDateTime(0x285D6DAF), LocalTime(2000, 2, 29, 13, 45, 30));
  EXPECT_EQ(TimeFromDosDateTime(0x00210000), LocalTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(TimeFromDosDateTime(0x58EF6000), LocalTime(2024, 7, 15, 12, 0, 0));
  EXPECT_EQ(TimeFromDosDateTime(0xFF9FBF7D), LocalTime(2107, 12, 31, 23, 59, 58));
}

TEST_F(DosTimeTest, OutOfRangeFieldsCarry) {
  // Day 0 of March 2000 is 29 February; month 0 is December of the year before.
  EXPECT_EQ(TimeFromDosDateTime(0x28600000), LocalTime(2000, 2, 29, 0, 0, 0));
  EXPECT_EQ(TimeFromDosDateTime(0x28010000), LocalTime(1999, 12, 1, 0, 0, 0));
  // Hour 31, minute 63, 62 seconds on 1 January 1980.
  EXPECT_EQ(TimeFromDosDateTime(0x0021FFFF), LocalTime(1980, 1, 2, 8, 4, 2));
}

TEST_F(DosTimeTest, WordsSurviveTheRoundTrip) {
  for (uint32_t word : {0x00210000u, 0x285D6DAFu, 0x58EF6000u, 0x3C9A8C21u, 0xFF9FBF7Du}) {
    EXPECT_EQ(DosDateTimeFromTime(0, TimeFromDosDateTime(word)), word) << std::hex << word;
  }
}

}  // namespace
