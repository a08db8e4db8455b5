// The extended timestamp extra field of a new entry.
#include "archive/extended_timestamp_field.h"

#include "archive/little_endian.h"

using namespace zip_format;

namespace {

// Readers take the time as signed or as unsigned; from 1970 to 2038 both agree.
constexpr time_t kLastAgreedTime = 0x7FFFFFFF;

}  // namespace

bool MadeByUnixHost(const ZipNewEntryInfo& info) { return (info.externalAttr >> 16) != 0; }

uint32_t ExtendedTimestampField(const ZipNewEntryInfo& info,
                                unsigned char (&field)[kExtendedTimestampFieldSize]) {
  if (!MadeByUnixHost(info) || info.dosDate != 0 || info.modTime < 0 ||
      info.modTime > kLastAgreedTime) {
    return 0;
  }
  LittleEndianWriter cursor(field);
  cursor.Put(kExtraExtendedTimestamp, kShortFieldWidth);
  cursor.Put(kExtendedTimestampModTimeSize, kShortFieldWidth);
  cursor.Put(kExtendedTimestampModTime, kExtendedTimestampLead);
  cursor.Put(static_cast<uint64_t>(info.modTime), kLongFieldWidth);
  return cursor.Length();
}
