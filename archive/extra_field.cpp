// The walk over an extra field's records.
#include "archive/extra_field.h"

#include "archive/little_endian.h"
#include "archive/zip_format.h"

bool FindExtraRecord(const unsigned char* field, uint32_t length, uint32_t id,
                     ExtraRecord* record) {
  using zip_format::kExtraRecordHeaderSize;
  using zip_format::kShortFieldWidth;
  // offset is the start of a record; every record before it lay wholly inside the field.
  uint32_t offset = 0;
  while (length - offset >= kExtraRecordHeaderSize) {
    const uint32_t recordId =
        static_cast<uint32_t>(LoadLittleEndian(field + offset, kShortFieldWidth));
    const uint32_t dataLength = static_cast<uint32_t>(
        LoadLittleEndian(field + offset + kShortFieldWidth, kShortFieldWidth));
    offset += kExtraRecordHeaderSize;
    if (dataLength > length - offset) return false;
    if (recordId == id) {
      record->data = field + offset;
      record->length = dataLength;
      return true;
    }
    offset += dataLength;
  }
  return false;
}
