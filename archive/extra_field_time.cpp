// Reading the extended timestamp and NTFS extra field records.
#include "archive/extra_field_time.h"

#include <limits>

#include "archive/extra_field.h"
#include "archive/little_endian.h"
#include "archive/zip_format.h"

using namespace zip_format;

namespace {

// An NTFS time counts 100-nanosecond steps from 1 January 1601, 11644473600 seconds before 1970.
constexpr uint64_t kNtfsStepsPerSecond = 10000000;
constexpr int64_t kNtfsEpochBeforeUnix = 11644473600;

// The range check can fail only where time_t is narrower than 64 bits; *modTime is then left as it
// was.
bool StoreTime(int64_t seconds, time_t* modTime) {
  if (seconds < std::numeric_limits<time_t>::min() ||
      seconds > std::numeric_limits<time_t>::max()) {
    return false;
  }
  *modTime = static_cast<time_t>(seconds);
  return true;
}

int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

bool ExtendedTimestamp(const ExtraRecord& record, const std::function<time_t()>& dosTime,
                       time_t* modTime) {
  // The length is tested first, so the flag byte of an empty record is never read.
  if (record.length < kExtendedTimestampModTimeSize ||
      (record.data[0] & kExtendedTimestampModTime) == 0) {
    return false;
  }
  // The same 32 bits are read twice: 0x80000000 is 2147483648 unsigned, in 2038, but -2147483648
  // signed, in 1901. Below that value the readings agree and dosTime is not called.
  const uint64_t bits = LoadLittleEndian(record.data + kExtendedTimestampLead, kLongFieldWidth);
  const int64_t unsignedReading = static_cast<int64_t>(bits);
  const int64_t signedReading =
      static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(bits)));
  if (unsignedReading == signedReading) return StoreTime(signedReading, modTime);
  const time_t dos = dosTime();
  // The signed reading also wins a tie, since the unsigned one must be strictly nearer.
  const bool useUnsigned =
      dos != -1 && Distance(unsignedReading, dos) < Distance(signedReading, dos);
  return StoreTime(useUnsigned ? unsignedReading : signedReading, modTime);
}

bool NtfsTimes(const ExtraRecord& record, time_t* modTime) {
  // Without this test the unsigned subtraction below would wrap for a short record, and the search
  // would run past its end.
  if (record.length < kNtfsReservedSize) return false;
  // Behind the reserved bytes the record holds attributes laid out as extra field records are.
  ExtraRecord times;
  if (!FindExtraRecord(record.data + kNtfsReservedSize, record.length - kNtfsReservedSize,
                       kNtfsTimesTag, &times) ||
      times.length < kNtfsTimesSize) {
    return false;
  }
  const uint64_t steps = LoadLittleEndian(times.data, kZip64ValueSize);  // modification first
  // A time of 0 counts as not set, rather than as a date in 1601.
  if (steps == 0) return false;
  // Dividing while still unsigned brings any 64-bit count well inside the signed range before the
  // cast; the difference is negative for times before 1970. 116444736000000000 steps give exactly
  // 0.
  return StoreTime(static_cast<int64_t>(steps / kNtfsStepsPerSecond) - kNtfsEpochBeforeUnix,
                   modTime);
}

}  // namespace

// The extended timestamp comes first. If it is absent or unusable, the search starts again from
// the front of the field for the NTFS record, so the order of the two in the field does not
// matter.
bool ExtraFieldModTime(const unsigned char* field, uint32_t length,
                       const std::function<time_t()>& dosTime, time_t* modTime) {
  ExtraRecord record;
  if (FindExtraRecord(field, length, kExtraExtendedTimestamp, &record) &&
      ExtendedTimestamp(record, dosTime, modTime)) {
    return true;
  }
  return FindExtraRecord(field, length, kExtraNtfs, &record) && NtfsTimes(record, modTime);
}
