// The program's own temporary files on Windows: the names it created and the one handle each
// is held by, from its creation to its rename or removal. The file layer never opens such a name
// again: a CFile that closes one parks the handle here, and the next CFile to open that path
// takes it back. Each file is marked to go when its last handle closes for as long as it is not
// being renamed, so that the system removes it however the program ends: a Ctrl-C, a Ctrl-Break,
// the console's closing, TerminateProcess, or (under Wine) any Unix signal.
// This is the Win32 backend's own table; the POSIX one (posix/own_files.h) knows its files by
// name, device and inode instead of by a held handle, and says why the two differ.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/windows_api.h"

// Records fullPath as the program's own file, before the file is created. Answers FALSE when
// the table is full. Thread-safe. The first call sets up the console control handler that stops
// every rename of an own file for good, so that each stays marked and goes as the program ends,
// and then ends the program: with STATUS_CONTROL_C_EXIT on Ctrl-C and Ctrl-Break, as Windows
// does, and as the system does on the console's closing.
bool RegisterOwnFile(const char* fullPath);
// TRUE when fullPath is recorded.
bool IsOwnFile(const char* fullPath);
// Creates name, new, inside folder as the recorded file fullPath, holding it with read, write
// and delete access and sharing nothing, marks it for removal and notes the handle, all before
// an interruption can look at the table. Answers 0 and the handle (lent to the caller, see
// TakeOwnFileHandle) or the Win32 error code.
DWORD CreateOwnFile(HANDLE folder, const std::wstring& name, const char* fullPath, HANDLE* handle);
// Lends the handle of the recorded file fullPath to a CFile: answers it, or INVALID_HANDLE_VALUE
// with *error set: ERROR_SHARING_VIOLATION while it is lent already, ERROR_ACCESS_DENIED when
// fullPath is not recorded or its file was never created.
HANDLE TakeOwnFileHandle(const char* fullPath, DWORD* error);
// Takes back the handle lent for fullPath, which stays open; FALSE (nothing done) when handle is
// not the one lent for a recorded file.
bool ParkOwnFileHandle(const char* fullPath, HANDLE handle) noexcept;
// Notes the attribute word the recorded file fullPath gets just before its rename (until then
// it stays as created, since a read-only file could not be removed); FALSE when not recorded.
bool SetOwnFileAttributes(const char* fullPath, DWORD attributes);
// Moves the recorded file fullPath, which no CFile may hold, to name inside folder, replacing a
// file there when replace is TRUE, and forgets it. Before, the name it was created under must
// still be that file (found inside folder under fromName); it is written out to the disk first
// when flush is TRUE, and given its noted attribute word. After, the new name must hold it, or it
// must have no name left (another program replaced it since). Answers 0 or the Win32 error code:
// access denied when either check fails (a file swapped in meanwhile); nothing was moved unless
// the check after the move failed. On failure the file stays recorded and marked.
DWORD RenameOwnFile(const char* fullPath, HANDLE folder, const std::wstring& fromName,
                    const std::wstring& name, bool replace, bool flush);
// Removes the recorded file fullPath by its handle and forgets it; FALSE when not recorded or
// lent to a CFile.
bool RemoveOwnFile(const char* fullPath);
// Forgets fullPath, whose creation failed on the way: a file created meanwhile is removed as its
// handle, which no CFile took, closes.
void ForgetOwnFile(const char* fullPath);
