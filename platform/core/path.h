// Path services. The separator is '/', the drive part of a path is always empty, and full
// paths are resolved lexically: symbolic links are not followed.
#pragma once

#include "platform/core/narrow_string.h"

inline constexpr char kPathSeparator = '/';

// Resolves path against the current directory and removes "." and ".." components (".." at
// the root stays at the root). A trailing separator is kept. Answers FALSE for an empty path,
// a current directory that cannot be read, a component longer than NAME_MAX (255) bytes, or
// a result longer than PATH_MAX - 1 bytes.
bool TryFullPath(const char* path, CString& fullPath);

// TryFullPath that throws CFileException (bad path, with path) where it would answer FALSE.
CString FullPath(const char* path);

// Splits path into its drive (always empty here) and its folder: everything up to and
// including the last separator, or empty when there is none. Either output may be null.
void SplitPath(const char* path, CString* drive, CString* folder);
