// The one message box of the desktop's "Extract all".
#include "app/shell/unzip_all_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/path.h"
#include "platform/core/printable_text.h"

namespace {

// The UTF-8 bytes of U+2026: three bytes, but one code point when a line's length is counted.
constexpr const char* kEllipsis = "\xe2\x80\xa6";

// Only 1 takes the singular: 1 gives "1 file", 0 and 2 give "0 files" and "2 files".
std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The last name of path, a separator at its end left out.
std::string LastName(const CString& path) {
  CString name = path;
  // Strips every separator at the end, so "/a/pack//" gives "pack". The test for an empty name
  // ends the loop for a path of separators alone, which yields an empty name.
  while (!name.IsEmpty() && FindLastSeparator(name) == name.GetLength() - 1) {
    name = name.Left(name.GetLength() - 1);
  }
  return name.Mid(FindLastSeparator(name) + 1).str();
}

// The offsets at which the code points of printable (well-formed UTF-8) begin.
std::vector<size_t> CodePointStarts(const std::string& printable) {
  std::vector<size_t> starts;
  const auto* bytes = reinterpret_cast<const unsigned char*>(printable.data());
  for (size_t at = 0; at < printable.size();) {
    starts.push_back(at);
    // The step is at least one byte, so the loop ends even if a sequence length of 0 comes back.
    at += std::max<size_t>(1, Utf8SequenceLength(bytes + at, printable.size() - at));
  }
  return starts;
}

// line escaped, and cut in its middle to kBoxLineCharacters: the start of a message names what
// it is about and its end says what became of it.
std::string BoxLine(const std::string& line) {
  std::string printable = PrintableText(line);
  const std::vector<size_t> starts = CodePointStarts(printable);
  // The limit counts code points, not bytes, and is applied after escaping, which can lengthen the
  // line.
  if (starts.size() <= kBoxLineCharacters) return printable;
  // One character is set aside for the ellipsis. With a limit of 150, kept is 149, head 99 and
  // tail 50, and 99 + 1 + 50 is 150 again. Both cuts fall on offsets from starts, so no UTF-8
  // sequence is split.
  const size_t kept = kBoxLineCharacters - 1;
  const size_t head = kept * 2 / 3;
  const size_t tail = kept - head;
  return printable.substr(0, starts[head]) + kEllipsis +
         printable.substr(starts[starts.size() - tail]);
}

// A skipped entry's message without the archive's path and the colon before it, which the
// archive's own line names.
std::string WithoutArchive(const std::string& message, const CString& archive) {
  // The path is escaped before the comparison because it is matched against message text that
  // holds it in escaped form. A message that does not begin this way is returned whole.
  const std::string prefix = PrintableText(archive.str()) + ": ";
  if (message.starts_with(prefix)) return message.substr(prefix.size());
  return message;
}

// Builds the line from the parts that apply: 3 files, no folders and 2 skipped entries give
// "Extracted 3 files from pack.zip into its folder; skipped 2 entries:". The colon leads on to the
// messages that AddLinesOf puts after it.
std::string ExtractedLine(const UnzipAllResult& result) {
  const UnzipAllOutcome& outcome = result.outcome;
  std::string line = "Extracted ";
  if (outcome.files == 0 && outcome.folders == 0) {
    line += "nothing from " + LastName(result.archive);
  } else {
    if (outcome.files != 0) line += Count(outcome.files, "file", "files");
    if (outcome.files != 0 && outcome.folders != 0) line += " and ";
    if (outcome.folders != 0) line += Count(outcome.folders, "folder", "folders");
    line += " from " + LastName(result.archive);
    line += outcome.createdTarget ? " into the new folder " + LastName(outcome.target)
                                  : std::string(" into its folder");
  }
  if (outcome.skipped.empty()) return line + ".";
  return line + "; skipped " + Count(outcome.skipped.size(), "entry", "entries") + ":";
}

void AddLinesOf(const UnzipAllResult& result, std::vector<std::string>& lines) {
  // An archive that failed before its first entry has no meaningful outcome, so nothing below may
  // read it.
  if (!result.failure.empty()) {
    lines.push_back(BoxLine(result.failure));
    return;
  }
  const UnzipAllOutcome& outcome = result.outcome;
  lines.push_back(BoxLine(ExtractedLine(result)));
  // With 12 skipped entries, 10 messages are listed and the line after them reads "and 2 more
  // entries skipped."
  const size_t shown = std::min(outcome.skipped.size(), kSkippedEntriesShown);
  for (size_t k = 0; k < shown; ++k) {
    lines.push_back(BoxLine(WithoutArchive(outcome.skipped[k].message, result.archive)));
  }
  if (outcome.skipped.size() > shown) {
    lines.push_back("and " + Count(outcome.skipped.size() - shown, "more entry", "more entries") +
                    " skipped.");
  }
  if (!outcome.failure.empty()) lines.push_back(BoxLine(outcome.failure));
}

}  // namespace

// An empty list of results counts as all extracted.
bool AllExtracted(const std::vector<UnzipAllResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const UnzipAllResult& result) {
    return result.failure.empty() && result.outcome.failure.empty() &&
           result.outcome.skipped.empty();
  });
}

UnzipAllBox ReportUnzipAll(const std::vector<UnzipAllResult>& results) {
  UnzipAllBox box;
  std::vector<std::string> lines;
  for (const UnzipAllResult& result : results) {
    AddLinesOf(result, lines);
    // The icon only ever grows more severe: once an archive has failed, a later one with skipped
    // entries cannot lower MB_ICONSTOP to MB_ICONEXCLAMATION. It is chosen before the lines are
    // cut, so a failure whose line is dropped still shows in it.
    if (!result.failure.empty() || !result.outcome.failure.empty()) {
      box.icon = MB_ICONSTOP;
    } else if (!result.outcome.skipped.empty() && box.icon != MB_ICONSTOP) {
      box.icon = MB_ICONEXCLAMATION;
    }
  }
  if (lines.size() > kBoxLinesShown) {
    // The closing line takes one of the 40 places: 41 lines keep their first 39, and the last
    // reads "and 2 more lines not shown."
    const size_t left = lines.size() - (kBoxLinesShown - 1);
    lines.resize(kBoxLinesShown - 1);
    lines.push_back("and " + Count(left, "more line", "more lines") + " not shown.");
  }
  for (const std::string& line : lines) {
    if (!box.text.empty()) box.text += '\n';
    box.text += line;
  }
  return box;
}
