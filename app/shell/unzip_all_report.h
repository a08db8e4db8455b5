// The one message box in which the desktop's "Extract all" reports every archive it was given:
// what each gave, and each entry it skipped, in a box that stays usable for any archive.
#pragma once

#include <string>
#include <vector>

#include "app/commands/extract_all_command.h"
#include "platform/core/narrow_string.h"
#include "platform/ui/win_constants.h"

// How one archive fared: the outcome of extracting it (UnzipAllEntries), or the failure that
// stopped it before its first entry.
struct UnzipAllResult {
  CString archive;          // as the file manager named it
  UnzipAllOutcome outcome;  // meaningful when failure is empty
  std::string failure;      // FailureMessage of what stopped the archive, or empty
};

// The box: its text, one line per fact, and its icon.
struct UnzipAllBox {
  std::string text;
  UINT icon = MB_ICONINFORMATION;
};

// At most this many skipped entries are listed for an archive; a line says how many more.
inline constexpr size_t kSkippedEntriesShown = 10;
// At most this many lines in the box: after them one more says how many more there were.
inline constexpr size_t kBoxLinesShown = 40;
// A line of more characters (code points) is cut in its middle, where "…" stands for the rest,
// so that a name of hundreds of characters cannot widen the box past the screen.
inline constexpr size_t kBoxLineCharacters = 150;

// The box for results, in their order. For each archive a line of what it gave: 'Extracted
// 3 files and 1 folder from pack.zip into the new folder pack.', or '... into its folder.' when
// the entries went beside the archive, 'Extracted nothing from ...', and '; skipped 2 entries:'
// in place of the full stop when some were skipped; then each skipped entry's message (without
// the archive's path before it, which the line above names), then the failure that ended the
// walk, if any. An archive that failed before its first entry has its failure's line alone.
// Every line is escaped (PrintableText), so that no name can break a line or draw one; lines
// are cut to kBoxLineCharacters, the skipped entries of an archive to kSkippedEntriesShown and
// the whole text to kBoxLinesShown, each cut saying how much is left out. The icon is
// MB_ICONINFORMATION when every archive gave all its entries, MB_ICONEXCLAMATION when entries
// were skipped, MB_ICONSTOP when an archive failed. Raises nothing but std::bad_alloc.
UnzipAllBox ReportUnzipAll(const std::vector<UnzipAllResult>& results);

// TRUE when every result extracted every entry of its archive.
bool AllExtracted(const std::vector<UnzipAllResult>& results);
