// The text of `tolvane list`: an archive's entries in columns, as `unzip -l` draws them, with
// the compressed size beside the size.
#pragma once

#include <string>
#include <vector>

#include "app/commands/archive_listing.h"

// A heading, one line per entry (size, compressed size, local date and time to the minute,
// name) and a line of totals, each ending in '\n'. Names are shown as PrintableText shows
// them; a time the system cannot break down shows as blanks of the same width.
std::string ListingText(const std::vector<ListedEntry>& entries);
