// ExtraFieldModTime against extra fields built byte by byte: the extended timestamp and NTFS
// records in every shape writers give them, and the malformed ones that must leave the DOS
// time standing.
#include "archive/extra_field_time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/support/record_builder.h"

namespace {

// 1 August 2019 07:30:14 UTC.
constexpr int64_t kMoment = 1564644614;
// A DOS time near kMoment, as a writer two hours east of UTC would have stored it.
constexpr time_t kDosNearMoment = kMoment + 7200;

// One row of the table below. The test hands field and dosTime to ExtraFieldModTime and compares
// the outcome with found and expected. A row whose found is false carries 0 in expected, which is
// not compared.
struct TimeCase {
  const char* what;
  std::string field;
  // What the callback returns, with -1 in the row that has no DOS time to compare. It matters
  // where the stored 32 bits have two readings: 0xF0000000 is -268435456 signed and 4026531840
  // unsigned, and beside a DOS time of 315532800 the row expects the signed one, which is nearer.
  time_t dosTime;
  bool found;
  int64_t expected;  // when found
};

// The size counts the data without the four bytes of id and size, so Record(2, "xyz") is 02 00 03
// 00 and then the three letters. Attributes inside an NTFS record have the same layout, which is
// why calls to this are nested below.
std::string Record(uint32_t id, const std::string& data) {
  return LittleEndian(id, 2) + LittleEndian(data.size(), 2) + data;
}

class ExtraFieldTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(ExtraFieldTimeTest, GivesTheTimeOfAWellFormedRecordOnly) {
  const TimeCase& c = GetParam();
  // No row expects 12345, so finding it afterwards shows that a call returning false left the
  // output alone.
  time_t modTime = 12345;
  const bool found = ExtraFieldModTime(
      reinterpret_cast<const unsigned char*>(c.field.data()), static_cast<uint32_t>(c.field.size()),
      [&] { return c.dosTime; }, &modTime);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(static_cast<int64_t>(modTime), c.found ? c.expected : 12345);
}

// kMoment is below 2^31, so the cast loses nothing and the signed and unsigned readings agree.
const uint32_t kMomentBits = static_cast<uint32_t>(kMoment);
// The length 11 is given because the data holds zero bytes; without it the string would end after
// four. A reader has to step over 4 + 11 bytes to reach the record appended to this one.
const std::string kUnixExtra =
    Record(0x7875, std::string("\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00", 11));

// The malformed rows sit close to valid ones: 23 bytes of NTFS times are one short of three 8-byte
// values. The 1234567 added to an NTFS time is in units of 100 nanoseconds, about 0.12 seconds,
// and is dropped from the result.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExtraFieldTimeTest,
    testing::Values(
        TimeCase{"central extended timestamp", ExtendedTimestampExtra(1, {kMomentBits}),
                 kDosNearMoment, true, kMoment},
        TimeCase{"local extended timestamp with access and creation times",
                 ExtendedTimestampExtra(7, {kMomentBits, 1, 2}), kDosNearMoment, true, kMoment},
        TimeCase{"central form of a record whose flags announce three times",
                 ExtendedTimestampExtra(7, {kMomentBits}), kDosNearMoment, true, kMoment},
        TimeCase{"behind other records", kUnixExtra + ExtendedTimestampExtra(1, {kMomentBits}),
                 kDosNearMoment, true, kMoment},
        TimeCase{"without a DOS time to compare", ExtendedTimestampExtra(1, {kMomentBits}), -1,
                 true, kMoment},
        TimeCase{"access time only", ExtendedTimestampExtra(2, {kMomentBits}), kDosNearMoment,
                 false, 0},
        TimeCase{"flag byte alone", ExtendedTimestampExtra(1, {}), kDosNearMoment, false, 0},
        TimeCase{"time cut short", Record(0x5455, std::string("\x01\x06\x05\x04", 4)),
                 kDosNearMoment, false, 0},
        TimeCase{"record longer than the field",
                 ExtendedTimestampExtra(1, {kMomentBits}).substr(0, 7), kDosNearMoment, false, 0},
        TimeCase{"empty field", "", kDosNearMoment, false, 0},
        TimeCase{"before 1970", ExtendedTimestampExtra(1, {0xFFFFFF00u}), 0, true, -256},
        TimeCase{"after 2038, a DOS time beside it", ExtendedTimestampExtra(1, {0x80000000u}),
                 static_cast<time_t>(2147483648LL + 3600), true, 2147483648LL},
        TimeCase{"1961 or 2097, a DOS time of 1980", ExtendedTimestampExtra(1, {0xF0000000u}),
                 315532800, true, -268435456},
        TimeCase{"NTFS times", NtfsExtra(NtfsTime(kMoment) + 1234567, 1, 2), kDosNearMoment, true,
                 kMoment},
        TimeCase{"NTFS times behind another attribute",
                 Record(0x000a,
                        LittleEndian(0, 4) + Record(2, "xyz") +
                            Record(1, LittleEndian(NtfsTime(kMoment), 8) + std::string(16, '\0'))),
                 kDosNearMoment, true, kMoment},
        TimeCase{"NTFS times attribute too short",
                 Record(0x000a, LittleEndian(0, 4) + Record(1, std::string(23, '\x11'))),
                 kDosNearMoment, false, 0},
        TimeCase{"NTFS record without its reserved bytes",
                 Record(0x000a, std::string("\x01\x00", 2)), kDosNearMoment, false, 0},
        TimeCase{"NTFS modification time 0", NtfsExtra(0, NtfsTime(kMoment), NtfsTime(kMoment)),
                 kDosNearMoment, false, 0},
        TimeCase{
            "extended timestamp ahead of NTFS",
            NtfsExtra(NtfsTime(kMoment + 100), 0, 0) + ExtendedTimestampExtra(1, {kMomentBits}),
            kDosNearMoment, true, kMoment},
        TimeCase{"NTFS where the extended timestamp is malformed",
                 ExtendedTimestampExtra(1, {}) + NtfsExtra(NtfsTime(kMoment + 100), 0, 0),
                 kDosNearMoment, true, kMoment + 100}),
    [](const testing::TestParamInfo<TimeCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique, so two descriptions must differ in more than spaces and punctuation. "NTFS times"
      // becomes "NTFStimes".
      std::string name;
      for (const char* c = param.param.what; *c != '\0'; ++c) {
        // isalnum is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

}  // namespace
