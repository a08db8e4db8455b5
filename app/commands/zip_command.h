// The Zip command: each file becomes an archive of its own beside it, holding that one file
// deflated at level 9 with its modification time and attributes.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"

// The archive path for a file: its path cut before the first '.' of the file name, followed
// by ".zip"; a name without '.' keeps all of it ("data/README" gives "data/README.zip").
CString ArchivePathFor(const CString& path);

// The entry name for a file: its path after the last separator.
CString EntryNameFor(const CString& path);

// Zips each path in order. The first failure is thrown (CFileException, CZipException or
// CMemoryException) and ends the command; archives finished before it stay, and no file of an
// archive's name is changed unless its archive was completed.
void ZipFiles(const std::vector<CString>& paths);
