// Where the Unzip command puts an entry: the archive's folder followed by the stored name,
// refused unless it names a file inside that folder.
#pragma once

#include "app/commands/unsafe_entry_exception.h"
#include "platform/core/narrow_string.h"

// The path that storedName names inside folder (a full path ending with the separator), relative
// to folder: each '\' made '/' (a separator, never part of a file name), "." and ".." resolved as
// FullPath resolves them (an empty part vanishes, a leading '/' with it), a trailing separator
// kept. Throws CUnsafeEntryException (cause badZipFile, archivePath, storedName): misreadName
// when the system would read the name as something else (IsNameMisreadBySystem), folderEntry
// when it names folder itself, and outside when it leads out of folder (compared as the file
// system compares names: byte for byte on POSIX, regardless of letter case on Windows); and
// CFileException (bad path) for a path too long for this platform.
CString EntryPathInside(const CString& archivePath, const CString& folder,
                        const CString& storedName, CUnsafeEntryException::Reason outside);

// The full path of the file that storedName names in the folder of archivePath, with "." and
// ".." resolved. Folder parts of the name, separated by '/' or '\', stay (a '\' becomes the
// separator, never part of a file name); the folders must exist to be written into.
// Throws CUnsafeEntryException (cause badZipFile, archivePath) when the name names a folder
// (empty, ending with a separator, or its last part "." or ".."), when the system would read
// the name as something else (IsNameMisreadBySystem: a drive, a device, a stream on Windows),
// when the resolved path does not lie inside the archive's folder (compared as the file system
// compares names: byte for byte on POSIX, regardless of letter case on Windows), or when a
// folder on the way inside it is a symbolic link, which could lead anywhere. Throws
// CMissingFolderException (bad path, for the target) when a folder on the way does not exist,
// CFileException (bad path) for a path too long for this platform, and the CFileException of
// a folder on the way that cannot be looked at.
CString UnzipTargetPath(const CString& archivePath, const CString& storedName);
// The same for a caller that knows the full path of the archive's folder: folder, ending with
// the separator, as CFolder::GetFullPath gives it. The archive's path is not resolved again.
CString UnzipTargetPath(const CString& archivePath, const CString& folder,
                        const CString& storedName);
