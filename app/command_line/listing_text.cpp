// The columns of a listing.
#include "app/command_line/listing_text.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "platform/core/calendar_time.h"
#include "platform/core/printable_text.h"

namespace {

// Builds the whole listing as one string: heading, a row per entry, a rule and the totals, which
// are summed in the same loop. Rows and totals share Sizes, so their number columns line up.
constexpr const char* kHeading =
    "    Length  Compressed  Date       Time   Name\n"
    "----------  ----------  ---------- -----  ----\n";
constexpr const char* kRule = "----------  ----------                     -------\n";

std::string DateAndTime(time_t time) {
  std::tm local{};
  // Sixteen blanks are as wide as "2024-03-05 09:07", so the name keeps its column.
  if (!LocalTimeFromTime(time, local)) return std::string(16, ' ');
  char text[80];
  // tm_year counts from 1900 and tm_mon from 0: 124 and 2 give 2024-03.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

std::string Sizes(uint64_t size, uint64_t compressedSize) {
  // Two 20-digit values, the widest 64-bit ones, need 43 bytes with the two spaces and the
  // terminator.
  char text[48];
  std::snprintf(text, sizeof text, "%10" PRIu64 "  %10" PRIu64, size, compressedSize);
  return text;
}

}  // namespace

std::string ListingText(const std::vector<ListedEntry>& entries) {
  std::string text = kHeading;
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  for (const ListedEntry& entry : entries) {
    text += Sizes(entry.size, entry.compressedSize) + "  " + DateAndTime(entry.modTime) + "  " +
            PrintableText(entry.name.str()) + "\n";
    size += entry.size;
    compressedSize += entry.compressedSize;
  }
  text += kRule;
  const char* noun = entries.size() == 1 ? " entry" : " entries";
  text += Sizes(size, compressedSize) + std::string(21, ' ') + std::to_string(entries.size()) +
          noun + "\n";
  return text;
}
