// Opening a file so that a failure arrives as a thrown CFileException.
#pragma once

#include "platform/core/file.h"

// Opens file at path with the mode word of CFile::Open. A CFileException is prepared before
// the attempt; when the open fails it is thrown (cause, errno and path as Open stored them),
// otherwise it is deleted. When Open itself runs out of memory, that failure travels on and
// the prepared exception is freed.
void OpenFileOrThrow(CFile& file, const char* path, unsigned flags);
// The same for name in the open folder, with CFile::OpenIn.
void OpenFileInOrThrow(CFile& file, const CFolder& folder, const char* name, unsigned flags);
