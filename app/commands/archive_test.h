// The Test command: every entry of an archive read through its CRC-32 check, nothing written.
#pragma once

#include <cstdint>
#include <string>

#include "app/commands/progress_observer.h"
#include "platform/core/narrow_string.h"

// What testing an archive found.
struct ArchiveTestOutcome {
  uint64_t entries = 0;        // entries read, the failed ones among them
  uint64_t failedEntries = 0;  // entries whose data is damaged, encrypted or not readable here
  std::string firstFailure;    // the message for the first failed entry, as EntryFailureMessage
};

// Reads every entry of the archive at archivePath, in the order of its central directory, to its
// end and checks it against its CRC-32. An entry that fails (damaged data, a CRC-32 mismatch,
// an encrypted entry, a compression method this program does not read) is counted and the
// test goes on with the next. A progress observer, when given, hears of each entry (under the
// archive's name) and of every block read. Throws, and then ends the test, CFileException for
// an archive that cannot be opened or read, CZipException (naming the archive) for one that is
// not an archive or whose directory is damaged, and CMemoryException.
ArchiveTestOutcome TestArchive(const CString& archivePath, CProgressObserver* progress = nullptr);
