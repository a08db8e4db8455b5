// The folder a command works in, opened once by the path the user gave for the file in it, and
// failures that name the file the user asked for rather than the folder or a temporary name.
#pragma once

#include "platform/core/exception.h"
#include "platform/core/folder.h"
#include "platform/core/narrow_string.h"

// Opens into folder the folder that holds path, by the folder part of path as the user gave it
// (a symbolic link there is followed, as the user named it; the current directory when path
// has no folder part). Throws CFolder::Open's CFileException, naming path.
void OpenFolderOf(CFolder& folder, const CString& path);

// Sets name, a field of error, to file. Running out of memory on the way must not lose error,
// which the caller is about to rethrow: it is disposed of and the memory failure goes on.
void RenameFailedFile(CException* error, CString& name, const CString& file);

// Where error (a CFileException or a CZipException) names the file by reached, the path the
// command found it by, names it by given, the path the user knows it by; other exceptions and
// other names stay as they are. Runs out of memory as RenameFailedFile does.
void NameFailedFileAs(CException* error, const CString& reached, const CString& given);
