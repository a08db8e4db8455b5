// The records behind the central directory for directories of any size and place, built from
// their values: a directory of 4 GiB or more, which no test writes, included. Each trailer is
// compared byte for byte with the records the test builds itself.
#include "archive/zip_trailer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/record_builder.h"

namespace {

constexpr uint64_t kMarker = 0xFFFFFFFF;
constexpr uint64_t k4GiB = uint64_t{1} << 32;

struct Row {
  const char* what;
  ZipTrailerValues values;
  bool zip64;
};

// The trailer the values call for, from the test's own record builder: the end record's
// comment bytes are left out, as BuildTrailer leaves them to the caller.
std::string ExpectedTrailer(const Row& row) {
  const ZipTrailerValues& values = row.values;
  const auto field = [](uint64_t value) {
    return static_cast<uint32_t>(value < kMarker ? value : kMarker);
  };
  const uint32_t entries =
      static_cast<uint32_t>(values.entryCount < 0xFFFF ? values.entryCount : 0xFFFF);
  std::string trailer;
  if (row.zip64) {
    Zip64EndRecordFields zip64;
    zip64.versionMadeBy = 0;
    zip64.entriesOnDisk = zip64.totalEntries = values.entryCount;
    zip64.centralDirSize = values.centralDirSize;
    zip64.centralDirOffset = values.centralDirOffset;
    trailer = Zip64EndRecord(zip64) +
              Zip64Locator({.recordOffset = values.centralDirOffset + values.centralDirSize});
  }
  EndRecordFields end;
  end.entriesOnDisk = end.totalEntries = entries;
  end.centralDirSize = field(values.centralDirSize);
  end.centralDirOffset = field(values.centralDirOffset);
  end.comment = std::string(values.commentLength, 'c');
  const std::string record = EndRecord(end);
  return trailer + record.substr(0, record.size() - values.commentLength);
}

TEST(ZipTrailer, Zip64RecordsWhereAndOnlyWhereAValueOverflowsItsField) {
  const Row rows[] = {
      {"small", {100, 47, 1, 0}, false},
      {"directory of 4 GiB less 2", {100, kMarker - 1, 1, 0}, false},
      {"directory of 4 GiB less 1", {100, kMarker, 1, 0}, true},
      {"directory of 4 GiB", {100, k4GiB, 1, 5}, true},
      {"directory of 4 GiB and 1", {100, k4GiB + 1, 70000, 0}, true},
      {"directory of 4 GiB behind 4 GiB of data", {k4GiB + 7, k4GiB, 2, 0}, true},
      {"offset at the marker", {kMarker, 47, 1, 0}, true},
      {"count below the marker", {100, 47, 0xFFFE, 0}, false},
      {"count at the marker", {100, 47, 0xFFFF, 0}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    unsigned char trailer[kLongestTrailer];
    const uint32_t length = BuildTrailer(row.values, trailer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(trailer), length), ExpectedTrailer(row));
  }
}

}  // namespace
