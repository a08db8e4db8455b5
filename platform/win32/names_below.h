// Names looked up inside a folder's open handle, through the native calls that take a folder's
// handle as the place to look (the CreateFileW family only takes paths): the Win32 backend's
// counterpart of openat and renameat. A name is never followed where it is a reparse point.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

// The native form of a full path: C:\x as \??\C:\x, \\server\share\x as \??\UNC\server\share\x.
// The calls below take such a path from no folder (folder null).
std::wstring NativePath(const char* fullPath);

// Opens name inside folder (name may hold '\' to go further down) with access, share,
// disposition (FILE_OPEN, FILE_CREATE, FILE_OPEN_IF) and options as NtCreateFile takes them;
// synchronous I/O and FILE_OPEN_REPARSE_POINT are always added, so a symbolic link or a junction
// at name is opened itself. Answers 0 and the handle in *handle (never inherited), or the Win32
// error code, with *handle left INVALID_HANDLE_VALUE.
DWORD OpenBelow(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share,
                ULONG disposition, ULONG options, HANDLE* handle);

// The attribute word that the folder's own record of name holds (a link's own word, with
// FILE_ATTRIBUTE_REPARSE_POINT, never its target's). Answers 0 or the Win32 error code.
DWORD AttributesBelow(HANDLE folder, const std::wstring& name, DWORD* attributes);

// Renames the file open at file (with delete access) to name inside folder, replacing a file
// of that name only when replace is TRUE. The file is found by its handle, not by a name.
// Answers 0 or the Win32 error code (ERROR_ALREADY_EXISTS when replace is FALSE and the name
// is taken; access denied when the file there is open or read-only).
DWORD RenameByHandle(HANDLE file, HANDLE folder, const std::wstring& name, bool replace);

// Marks the file open at file to go when its last handle closes (remove TRUE), or takes that
// mark back. Answers 0 or the Win32 error code.
DWORD MarkForRemoval(HANDLE file, bool remove);

// Gives the file open at file the attribute word (FILE_ATTRIBUTE_NORMAL for none), its times
// left as they are. Answers 0 or the Win32 error code.
DWORD SetAttributesByHandle(HANDLE file, DWORD attributes);

// What tells one file from every other while it exists: its volume's serial number and its index
// on that volume, and how many names it has there.
struct FileIdentity {
  DWORD volume = 0;
  uint64_t index = 0;
  DWORD names = 0;
  DWORD attributes = 0;
};
// The identity of the file open at file; FALSE when the system cannot tell.
bool IdentityOf(HANDLE file, FileIdentity* identity);
// TRUE when both identities name one file.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}
