// The Unzip command on every entry of an archive: `tolvane unzip --all` and the desktop's
// "Extract all". Each entry is extracted by the rules of the first entry's Unzip, and an entry
// that cannot be is reported and skipped while the others go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/progress_observer.h"
#include "app/commands/replace_question.h"
#include "platform/core/narrow_string.h"

// An entry that was not extracted, and why.
struct SkippedEntry {
  CString name;  // the entry's name as the archive stores it (EntryNameText)
  // One line for the user (EntryFailureMessage), naming the archive as given and the entry, or
  // the file the entry was to give: for example 'pack.zip: entry "../x" leads outside the target
  // folder.' or 'pack/a.txt: already exists; not replaced.'. Control bytes and bytes outside
  // well-formed UTF-8 are shown as \xHH (PrintableText).
  std::string message;
};

// What extracting every entry of one archive did.
struct UnzipAllOutcome {
  // The folder the entries went into, named as the user knows it (relative to the archive as
  // given, or -d's folder as given), ending with the separator; empty for the current folder.
  CString target;
  bool createdTarget = false;  // TRUE when the command made that folder
  uint64_t entries = 0;        // entries in the archive's directory, the skipped ones among them
  uint64_t files = 0;          // files extracted
  uint64_t folders = 0;        // folder entries made, or found made already
  std::vector<SkippedEntry> skipped;  // in the order of the directory
  // The message of the failure that ended the walk before the directory's end (FailureMessage:
  // a directory found damaged on the way, entries overlapping, the archive's file failing to
  // read); empty when every entry was tried. What was extracted before it stays.
  std::string failure;
};

// Extracts every entry of the archive at archivePath, in the order of its central directory,
// into one target folder:
// - with targetFolder given (-d; the folder as the user named it, links in it followed as named),
//   into that folder, which is made when it is missing and its parent exists, as unzip -d does;
// - else, when the entries' names begin with more than one top-level name, into a new folder
//   beside the archive named after it: the archive's name cut at its first '.' that does not
//   start it ("pack" for pack.tar.zip; "pack (2)", "pack (3)" ... when something has the name),
//   always made by this command, never an existing one reused;
// - else (every entry is, or is inside, one top-level name) beside the archive.
// Every name is resolved inside that folder byte for byte ('\' separates as '/' does, "." and
// ".." resolved; names from code page 437 or the Unicode Path field), and a folder on the way is
// made, and then held, inside the one before by handle (CFolder::CreateBelow), never through a
// link. Each file goes to a private temporary file in its folder, gets its stored time and
// permissions (never wider than the stored mode less the umask; never setuid, setgid or sticky),
// is checked against its CRC-32 and only then renamed into place (CReplacementFile). Folders
// get their stored times and permissions once everything is in them.
// Skipped, each reported in the outcome: a name that leads outside the target folder or that the
// system would misread, a symbolic link, device or other special entry, an encrypted entry, one
// of a method other than stored and deflate, a name an earlier entry of the archive already gave
// (as the file system compares names, PathComparisonKey), a file below a name that is not a
// folder, a file the question does not allow to replace, and an entry whose extraction failed
// (damaged data, a CRC-32 mismatch, a full disk): nothing of it is left behind. A question,
// when given, is asked before an existing file is replaced (CReplacementFile's rule for every
// file); without one, existing files are replaced. A progress observer hears of the whole
// archive as one file of the sum of the entries' sizes, under the archive's path.
// Throws, before anything is extracted, CFileException for an archive or target folder that
// cannot be opened, read or made, CZipException (naming the archive) for an archive that is not
// one, and CMemoryException; a failure after the first entry ends the walk in the outcome's
// failure.
UnzipAllOutcome UnzipAllEntries(const CString& archivePath, const CString& targetFolder,
                                CProgressObserver* progress = nullptr,
                                CReplaceQuestion* question = nullptr);
