// The name of a reader's current entry, as the commands that walk an archive show and use it.
#pragma once

#include "archive/zip_reader.h"
#include "platform/core/narrow_string.h"

// The current entry's stored name, whose length info gives; it ends at its first NUL, as every
// path does. Throws what CZipReader::GetEntryInfo throws, and CMemoryException.
CString CurrentEntryName(CZipReader& reader, const ZipEntryInfo& info);
