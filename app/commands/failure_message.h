// The text the command line and the desktop's message boxes show for a failed command: the
// file concerned, then the cause in lower case.
#pragma once

#include <string>

#include "platform/core/exception.h"
#include "platform/core/narrow_string.h"

// The message for error, without the program's name, in one style: the file as the command
// was given it (or as the command derived it from that), a colon, and the cause in lower case,
// for example "sub: is a folder, not a file.", "a.txt: access denied." or "/x/a.zip: the
// archive is damaged or not a ZIP archive."; a refused entry gives its own text, which has
// that form; a CMemoryException is "out of memory.". Raises nothing.
std::string FailureMessage(const CException* error);
// The message for error met while reading the entry entryName of the archive archivePath, for
// the commands that go through every entry: for example 'a.zip: entry "x.txt": the extracted
// data does not match its CRC-32; the archive is damaged.' or 'a.zip: entry "s.txt" is
// encrypted, which Tolvane cannot extract.'; a failure of the archive's file itself, or of
// memory, as FailureMessage gives it. Raises nothing.
std::string EntryFailureMessage(const CString& archivePath, const CString& entryName,
                                const CException* error);
