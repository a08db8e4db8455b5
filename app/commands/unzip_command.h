// The Unzip command: extracts an archive's first entry into the archive's folder under its
// stored name, with its stored time and attributes, checked against its CRC-32. The dialog's
// Unzip button and `tolvane unzip` both call UnzipFirstEntry.
#pragma once

#include "app/commands/progress_observer.h"
#include "app/commands/replace_question.h"
#include "platform/core/narrow_string.h"

// Extracts the first entry of the archive at archivePath; entries after it are never read.
// The entry is written to a temporary file in the target's folder, given its stored
// modification time (the present when the stored date gives no valid time) and attributes,
// checked against its CRC-32, and only then moved over the target: an existing file there is
// replaced, an existing symbolic link is replaced itself, never written through. Only regular
// files are created, never with setuid, setgid or sticky bits.
// Throws, and then creates nothing and leaves the target name as it was:
// - CFileException for an archive that cannot be opened or read (naming the archive), for a
//   target that may not be replaced (an existing read-only file, for every user; a folder:
//   access denied) or cannot be written (a missing folder in the stored name: bad path; a full
//   disk), naming the target and never the temporary file;
// - CUnsafeEntryException (a CZipException, cause badZipFile) for a first entry that is
//   encrypted (general purpose bit 0 or 6), names a folder (ending with '/' or '\', empty,
//   resolving to the archive's folder) or leads out of the archive's folder (compared byte for
//   byte, letter case included; '\' separates folders as '/' does);
// - CZipException (reading side, the archive's path) for an archive that is not one or is
//   damaged, and for a CRC-32 mismatch (badCrc);
// - CMemoryException.
// The target is named in failures, to the question and in the answer relative to the archive
// as archivePath names it ("pack/a.txt" for "pack/a.zip"), never by a full path the user did
// not give. A question, when given, is asked before an existing target is replaced, and a
// target that is not there when the command starts is never replaced (CReplacementFile): a
// refusal is a CExistingFileException naming the target. Without one, it is replaced.
// Answers the path of the extracted file. A progress observer, when given, hears of the entry
// (under the archive's path) and of every block written.
CString UnzipFirstEntry(const CString& archivePath, CProgressObserver* progress = nullptr,
                        CReplaceQuestion* question = nullptr);
