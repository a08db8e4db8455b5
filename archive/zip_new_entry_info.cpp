// ZipNewEntryInfo: a new entry's time and attributes, as the caller fills them.
#include "archive/zip_writer.h"
#include "platform/core/calendar_time.h"

ZipNewEntryInfo::ZipNewEntryInfo()
    : modTime(CurrentTime()), dosDate(0), internalAttr(0), externalAttr(0), largeEntry(false) {}
