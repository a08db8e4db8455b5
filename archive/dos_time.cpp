// DOS date/time conversions through the platform's local time.
#include "archive/dos_time.h"

#include "platform/core/calendar_time.h"

uint32_t DosDateTimeFromTime(uint32_t dosDate, time_t modTime) {
  // A word given by the caller is passed on without any check of its fields.
  if (dosDate != 0) return dosDate;
  std::tm local{};
  if (!LocalTimeFromTime(modTime, local)) return kDosDateTimeFirst;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kDosDateTimeFirst;
  if (year > 2107) return kDosDateTimeLast;
  // Multiplying by 16 and 32 shifts the fields into place, and tm_mon counts from 0, hence the +
  // 1. For 15 March 2024: (44 * 16 + 2 + 1) * 32 + 15 = 22639, or 0x586F.
  const uint32_t date =
      (static_cast<uint32_t>(year - 1980) * 16 + static_cast<uint32_t>(local.tm_mon) + 1) * 32 +
      static_cast<uint32_t>(local.tm_mday);
  const uint32_t time =
      (static_cast<uint32_t>(local.tm_hour) * 64 + static_cast<uint32_t>(local.tm_min)) * 32 +
      static_cast<uint32_t>(local.tm_sec) / 2;
  return date << 16 | time;
}

time_t TimeFromDosDateTime(uint32_t dosDateTime) {
  const uint32_t date = dosDateTime >> 16;
  const uint32_t time = dosDateTime & 0xFFFF;
  std::tm local{};
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_mday = static_cast<int>(date & 0x1F);
  // A month field of 0 becomes -1 here, which stands for December of the year before. The year
  // field counts from 1980 and tm_year from 1900, hence the 80 below.
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_year = static_cast<int>(date >> 9) + 80;
  return TimeFromLocalTime(local);
}
