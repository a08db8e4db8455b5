// The text the command line shows for a failed command: the file concerned and the cause.
#pragma once

#include <string>

#include "platform/core/exception.h"

// The message for error, without the program's name. A CFileException and a
// CMemoryException give their own texts ("Access to /x/a.txt was denied.", "Out of memory.");
// a CZipException gives the archive's path and its cause in words (for example
// "/x/a.zip: the archive is damaged or not a ZIP archive."), or the entry's own text when it
// explains why an entry was refused. Raises nothing.
std::string FailureMessage(const CException* error);
