// Calendar time and local time, in UTC and in a zone with daylight saving.
#include "platform/core/calendar_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "tests/support/local_fields.h"
#include "tests/support/scoped_time_zone.h"

namespace {

struct Case {
  const char* zone;
  std::tm local;
  time_t time;
};

TEST(CalendarTime, LocalTimeConvertsBothWaysInUtcAndBerlin) {
  const Case cases[] = {
      {"UTC", LocalFields(1970, 1, 1, 0, 0, 0), 0},
      {"UTC", LocalFields(1980, 1, 1, 0, 0, 0), 315532800},
      {"UTC", LocalFields(2024, 2, 29, 12, 34, 56), 1709210096},
      {"UTC", LocalFields(2107, 12, 31, 23, 59, 58), 4354819198},
      {"Europe/Berlin", LocalFields(1980, 1, 1, 0, 0, 0), 315529200},
      {"Europe/Berlin", LocalFields(2024, 1, 15, 10, 0, 0), 1705309200},   // CET, UTC+1
      {"Europe/Berlin", LocalFields(2024, 7, 15, 10, 0, 0), 1721030400},   // CEST, UTC+2
      {"Europe/Berlin", LocalFields(2024, 3, 31, 1, 59, 59), 1711846799},  // last second of CET
      {"Europe/Berlin", LocalFields(2024, 3, 31, 3, 0, 0), 1711846800},    // first second of CEST
  };
  for (const Case& row : cases) {
    const ScopedTimeZone zone(row.zone);
    SCOPED_TRACE(std::string(row.zone) + " " + std::to_string(row.time));
    EXPECT_EQ(TimeFromLocalTime(row.local), row.time);
    std::tm back{};
    ASSERT_TRUE(LocalTimeFromTime(row.time, back));
    EXPECT_EQ(back.tm_year, row.local.tm_year);
    EXPECT_EQ(back.tm_mon, row.local.tm_mon);
    EXPECT_EQ(back.tm_mday, row.local.tm_mday);
    EXPECT_EQ(back.tm_hour, row.local.tm_hour);
    EXPECT_EQ(back.tm_min, row.local.tm_min);
    EXPECT_EQ(back.tm_sec, row.local.tm_sec);
  }
}

TEST(CalendarTime, RoundTripOfEveryHourAroundBothBerlinChanges) {
  const ScopedTimeZone zone("Europe/Berlin");
  for (time_t start : {time_t{1711839600}, time_t{1729980000}}) {  // 30 March, 26 October 2024
    for (time_t time = start; time < start + 2 * 86400; time += 900) {
      std::tm local{};
      ASSERT_TRUE(LocalTimeFromTime(time, local));
      const time_t back = TimeFromLocalTime(local);
      if (back != time) {
        // Only the repeated hour of October may come back as its other instance.
        EXPECT_EQ(local.tm_mon, 9) << time;
        EXPECT_EQ(local.tm_hour, 2) << time;
        EXPECT_EQ(std::llabs(static_cast<long long>(back - time)), 3600) << time;
      }
    }
  }
}

TEST(CalendarTime, HourSkippedBySpringChangeMovesForward) {
  const ScopedTimeZone zone("Europe/Berlin");
  // 02:30 on 31 March 2024 never happens in Berlin; it is read as 03:30 CEST.
  const time_t time = TimeFromLocalTime(LocalFields(2024, 3, 31, 2, 30, 0));
  ASSERT_NE(time, kInvalidTime);
  std::tm local{};
  ASSERT_TRUE(LocalTimeFromTime(time, local));
  EXPECT_EQ(local.tm_hour, 3);
  EXPECT_EQ(local.tm_min, 30);
  EXPECT_EQ(time, 1711848600);
}

TEST(CalendarTime, RepeatedHourOfAutumnChangeGivesOneOfItsInstances) {
  const ScopedTimeZone zone("Europe/Berlin");
  const time_t time = TimeFromLocalTime(LocalFields(2024, 10, 27, 2, 30, 0));
  EXPECT_TRUE(time == 1729989000 || time == 1729992600) << time;
}

#if !defined(_WIN32)
// The conversion finds what the C library's mktime finds, the skipped and the repeated times
// included: every half hour of years with changes of the clocks, in zones that change by an
// hour, by half an hour, back from daylight saving time to standard time, and by a whole day.
TEST(CalendarTime, LocalTimeConvertsAsMktimeDoesInZonesWithEveryKindOfChange) {
  const char* const zones[] = {"Europe/Berlin", "Australia/Lord_Howe", "Africa/Casablanca",
                               "Pacific/Apia", "America/St_Johns"};
  for (const char* name : zones) {
    const ScopedTimeZone zone(name);
    for (const int year : {1996, 2011, 2024}) {
      for (int day = 1; day <= 366; ++day) {
        for (int minute = 0; minute < 24 * 60; minute += 30) {
          const int hour = minute / 60;
          ASSERT_EQ(TimeFromLocalTime(LocalFields(year, 1, day, hour, minute % 60, 0)),
                    LocalTime(year, 1, day, hour, minute % 60, 0))
              << name << " " << year << " day " << day << " minute " << minute;
        }
      }
    }
  }
}
#endif

TEST(CalendarTime, FieldsOutOfRangeCarryOver) {
  const ScopedTimeZone zone("UTC");
  EXPECT_EQ(TimeFromLocalTime(LocalFields(2023, 12, 31, 24, 0, 0)), 1704067200);  // 1 January 2024
  EXPECT_EQ(TimeFromLocalTime(LocalFields(2024, 13, 1, 0, 0, 0)), 1735689600);    // 1 January 2025
  EXPECT_EQ(TimeFromLocalTime(LocalFields(2024, 3, 0, 0, 0, 0)), 1709164800);     // 29 February
}

TEST(CalendarTime, InvalidValueHasNoLocalTime) {
  const ScopedTimeZone zone("Europe/Berlin");
  std::tm local = LocalFields(2000, 1, 1, 0, 0, 0);
  EXPECT_FALSE(LocalTimeFromTime(kInvalidTime, local));
  EXPECT_EQ(local.tm_year, 100);  // left unchanged
  EXPECT_FALSE(LocalTimeFromTime(std::numeric_limits<time_t>::max(), local));
  EXPECT_EQ(local.tm_year, 100);
}

TEST(CalendarTime, UnrepresentableLocalTimeGivesTheInvalidValue) {
  const ScopedTimeZone zone("UTC");
  std::tm far = LocalFields(2000, 1, 1, 0, 0, 0);
  far.tm_year = std::numeric_limits<int>::max();
  far.tm_mon = 11;
  far.tm_mday = 31;
  far.tm_hour = 24;  // carries the year past what a year field can hold
  EXPECT_EQ(TimeFromLocalTime(far), kInvalidTime);
}

TEST(CalendarTime, TimesBeforeTheEpochAndPast2038Convert) {
  const ScopedTimeZone zone("UTC");
  EXPECT_EQ(TimeFromLocalTime(LocalFields(1969, 12, 31, 23, 59, 58)), -2);
  EXPECT_EQ(TimeFromLocalTime(LocalFields(2040, 1, 1, 0, 0, 0)), 2208988800);
  std::tm local{};
  ASSERT_TRUE(LocalTimeFromTime(2208988800, local));
  EXPECT_EQ(local.tm_year, 140);
}

TEST(CalendarTime, CurrentTimeIsAfterTheTestWasWritten) { EXPECT_GT(CurrentTime(), 1700000000); }

}  // namespace
