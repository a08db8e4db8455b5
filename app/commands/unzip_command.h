// The Unzip command: extracts an archive's first entry into the archive's folder under its
// stored name, with its stored time and attributes, checked against its CRC-32.
#pragma once

#include "platform/core/narrow_string.h"

// Extracts the first entry of the archive at archivePath. Throws CFileException, CZipException
// or CMemoryException on failure; the target name then holds what it held before.
void UnzipFirstEntry(const CString& archivePath);
