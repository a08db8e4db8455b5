// The reader's modification time: a time in UTC from the central or the local extra field wins
// over the DOS word's local time, and a malformed one leaves the DOS time.
#include <gtest/gtest.h>

#include <string>

#include "archive/dos_time.h"
#include "archive/zip_reader.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/record_builder.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/scratch_folder.h"

namespace {

// 1 August 2019 07:30:14 UTC; the DOS word below holds 09:30:14, its time in Berlin.
constexpr time_t kMoment = 1564644614;
constexpr uint32_t kBerlinDosWord =
    static_cast<uint32_t>(((2019 - 1980) * 16 + 8) * 32 + 1) << 16 | ((9 * 64 + 30) * 32 + 7);

const std::string kTrueTime = ExtendedTimestampExtra(1, {static_cast<uint32_t>(kMoment)});
const std::string kOtherTime = ExtendedTimestampExtra(1, {static_cast<uint32_t>(kMoment + 600)});
const std::string kMalformed = ExtendedTimestampExtra(1, {}) + NtfsExtra(0, 0, 0);

struct FieldsCase {
  const char* what;
  std::string central;
  std::string local;
  time_t expected;  // TimeFromDosDateTime's reading when 0
};

class ZipReaderTime : public testing::TestWithParam<FieldsCase> {
 protected:
  ScratchFolder m_folder;
};

TEST_P(ZipReaderTime, TrueTimeWinsOverTheDosWord) {
  // Read in another zone than the one that wrote the DOS word.
  const ScopedTimeZone zone("America/New_York");
  std::string compressed;
  EntryRecord central = MakeEntry("t.txt", "time", 8, &compressed);
  central.dosDate = kBerlinDosWord;
  EntryRecord local = central;
  central.extra = GetParam().central;
  local.extra = GetParam().local;
  const std::string path = WriteArchive(m_folder, OneEntryArchive(local, compressed, central));
  CZipReader reader(path.c_str());
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  // Without a true time the DOS word's reading as local time stands.
  const time_t expected =
      GetParam().expected != 0 ? GetParam().expected : TimeFromDosDateTime(kBerlinDosWord);
  EXPECT_EQ(info.modTime, expected);
  // The data is found behind the local extra field, whatever it holds.
  EXPECT_EQ(ReadWholeEntry(reader), "time");
  reader.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ZipReaderTime,
    testing::Values(FieldsCase{"Central", kTrueTime, "", kMoment},
                    FieldsCase{"Local", "", kTrueTime, kMoment},
                    FieldsCase{"CentralAheadOfLocal", kTrueTime, kOtherTime, kMoment},
                    FieldsCase{"NtfsCentral", NtfsExtra(NtfsTime(kMoment), 0, 0), "", kMoment},
                    FieldsCase{"MalformedCentralThenLocal", kMalformed, kTrueTime, kMoment},
                    FieldsCase{"MalformedBoth", kMalformed, kMalformed, 0},
                    FieldsCase{"None", "", "", 0}),
    [](const testing::TestParamInfo<FieldsCase>& param) { return std::string(param.param.what); });

// The local header is looked at for its time only when the central extra field has none; one
// that is not there leaves the DOS time, and opening the entry then refuses it.
TEST(ZipReaderTimeLookup, LocalHeaderElsewhereLeavesTheDosTime) {
  const ScopedTimeZone zone("Europe/Berlin");
  ScratchFolder folder;
  std::string compressed;
  EntryRecord central = MakeEntry("t.txt", "time", 8, &compressed);
  central.dosDate = kBerlinDosWord;
  EntryRecord local = central;
  local.extra = kTrueTime;
  std::string archive = OneEntryArchive(local, compressed, central);
  archive[0] = 'X';  // no local header signature at offset 0
  CZipReader reader(WriteArchive(folder, archive).c_str());
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(info.modTime, TimeFromDosDateTime(kBerlinDosWord));
  EXPECT_EQ(CatchZipError([&] { reader.OpenEntry(); }).cause, CZipException::badZipFile);
}

}  // namespace
