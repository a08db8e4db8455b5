// The names the Zip command derives from a file's path: the archive's and the entry's.
#pragma once

#include "platform/core/narrow_string.h"

// The archive path for a file: its path cut before the first '.' of the file name (the part
// after the last '/'), followed by ".zip"; a name without '.' keeps all of it. "backup.tar.gz"
// gives "backup.zip", "/data/.profile" gives "/data/.zip", "data/README" gives
// "data/README.zip". Nothing is cut to any length.
CString ArchivePathFor(const CString& path);

// archivePath (ending in ".zip") with " (number)" put before its ".zip", the name the desktop
// gives the next copy of a file: "dir/a.zip" and 2 give "dir/a (2).zip".
CString NumberedArchivePath(const CString& archivePath, int number);

// The entry name for a file: its path after the last '/' (all of it when there is none).
CString EntryNameFor(const CString& path);
