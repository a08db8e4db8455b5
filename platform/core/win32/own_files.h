// The program's own temporary files on Windows: the names it created and the handles they are
// written at. A Ctrl-C or Ctrl-Break in the console, the console's closing, a log-off or a
// shut-down removes every one of them before the program ends.
#pragma once

#include <cstdint>

// Records fullPath as the program's own file, before the file is created. Answers FALSE when
// the table is full. Thread-safe. The first call sets up the console control handler that
// calls RemoveOwnFilesNow and then lets the program end as it would have; a process ended by
// TerminateProcess leaves the files behind.
bool RegisterOwnFile(const char* fullPath);
// TRUE when fullPath is recorded.
bool IsOwnFile(const char* fullPath);
// Notes handle, opened with delete access, as the one the file at fullPath is open at (the last
// noted counts); does nothing when fullPath is not recorded.
void SetOwnFileHandle(const char* fullPath, intptr_t handle);
// Forgets fullPath; its name is no longer the program's to remove.
void ForgetOwnFile(const char* fullPath);
// Removes every recorded file: one open at its handle is marked to go when that handle closes
// (no other opener may delete it meanwhile), and every name is deleted. It keeps the table from
// then on, so that no file is recorded, and so none created, that it would miss: for the end
// of the program only, on any thread.
void RemoveOwnFilesNow();
