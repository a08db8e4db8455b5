// Path services: resolution, splitting, separators and the comparison of names the way the
// file system compares them. On POSIX the separator is '/', names compare byte for byte, the
// drive part of a path is always empty, and full paths are resolved lexically: symbolic links
// are not followed. On Windows '/' and '\' both separate folders, names compare without regard
// to letter case, and a full path starts with its drive or UNC share.
#pragma once

#include "platform/core/narrow_string.h"

// Resolves path against the current directory and removes "." and ".." components (".." at
// the root stays at the root). A trailing separator is kept. Answers FALSE for an empty path,
// a current directory that cannot be read, a component longer than the file system allows
// (255), or a result longer than the system's path limit.
bool TryFullPath(const char* path, CString& fullPath);

// TryFullPath that throws CFileException (bad path, with path) where it would answer FALSE.
CString FullPath(const char* path);

// Splits path into its drive (always empty on POSIX) and its folder: everything after the
// drive up to and including the last separator, or empty when there is none. Either output
// may be null.
void SplitPath(const char* path, CString* drive, CString* folder);

// TRUE when ch separates folders in a path.
bool IsPathSeparator(char ch);
// The index of the last separator in path, -1 when it has none.
int FindLastSeparator(const CString& path);
// The index of the first separator in path at or after start, -1 when there is none.
int FindSeparator(const CString& path, int start);

// TRUE when a and b name the same path as the file system compares names.
bool SamePath(const CString& a, const CString& b);
// The form of path under which paths that SamePath takes as one are equal byte for byte, for
// sets and maps of names that the file system would not tell apart: path itself on POSIX, its
// letters in one case on Windows.
CString PathComparisonKey(const CString& path);
// TRUE when path begins with prefix as the file system compares names.
bool PathStartsWith(const CString& path, const CString& prefix);

// TRUE when the system would read name, a relative path that came from an archive, as
// something else than the file it spells. On POSIX every byte but NUL belongs to a name, so no
// name is misread. On Windows: a drive or UNC prefix, a ':' (which names a stream of a file), a
// part that is a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an
// extension, in any letter case), a part ending in '.' or ' ' (which Windows strips), and the
// characters Windows forbids in names (< > " | ? * and control characters).
bool IsNameMisreadBySystem(const CString& name);

// The folder that holds path, drive included: everything up to and including the last
// separator, or empty when there is none ("C:\data\x.zip" gives "C:\data\").
CString FolderOf(const char* path);
// The last part of path, behind its last separator (all of it when it has none).
CString NameOf(const CString& path);
