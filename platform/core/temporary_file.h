// Temporary files beside the file they are meant to replace: created exclusively, under a
// fresh name in a given folder, with the permissions every newly created file gets.
#pragma once

#include "platform/core/file.h"
#include "platform/core/narrow_string.h"

// Creates a new file in folder (empty: the current directory; otherwise it ends with '/')
// under a name no file there has, ".tolvane-" followed by random letters and digits and
// ".tmp", and opens it into file with write access. The file gets the mode 0666 less the
// process's umask, as CFile gives every file it creates; an existing file is never opened,
// not even through a symbolic link. Answers the path it created, folder followed by the name.
// Throws CFileException with the path tried when the file cannot be created (a missing folder:
// bad path; a folder that may not be written: access denied), and access denied when every
// one of many fresh names is found taken.
CString CreateTemporaryFile(const CString& folder, CFile& file);
