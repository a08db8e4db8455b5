// The steps of extracting one entry that the first entry's Unzip and the Unzip of every entry
// share: which entries hold a file's content, and the copy of the data into the new file.
#pragma once

#include <cstdint>

#include "app/commands/progress_observer.h"
#include "archive/zip_reader.h"
#include "platform/core/file.h"
#include "platform/core/narrow_string.h"

// TRUE when a Unix host made the entry from a symbolic link: the type bits of its mode say so.
bool IsSymbolicLinkEntry(const ZipEntryInfo& info);

// Throws CUnsafeEntryException for archivePath and entryName when the entry's data is not the
// content of a file as stored: an encrypted entry (general purpose bit 0 or 6), whose data read
// as plain would be garbage; a symbolic link, whose data is its target and could lead anywhere;
// a method other than stored and deflate.
void RequireFileContent(const ZipEntryInfo& info, const CString& archivePath,
                        const CString& entryName);

// Opens the reader's current entry, writes its data to target, and gives target the entry's
// stored time and attributes and closes it (CZipReader::ApplyEntryInfo); the entry stays open
// for its CRC test, which closing it runs. A progress observer, when given, hears
// done + the bytes written after every block. Throws what the reader and the file throw.
void CopyEntryInto(CZipReader& reader, const ZipEntryInfo& info, CFile& target,
                   CProgressObserver* progress, uint64_t done = 0);
