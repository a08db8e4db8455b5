// The program's own temporary files: which names the program created, which file each name
// held when it was created, and the permissions each is to have when it takes its final name.
// Only the platform's file layer uses this table: it opens, renames and removes a name found
// here only while the name still holds that file, and removes every name in it when a signal
// interrupts the program.
// This is the POSIX backend's own table, not a service of platform/core, and the Win32 backend's
// (win32/own_files.h) offers other operations: only each backend's file layer calls its table,
// and the two systems keep such a file differently. Here a file is known by its name and its
// device and inode, opened again by name and checked against them, and removed by name from a
// signal handler, which may call little more than unlink(2); there, one handle holds each file
// from its creation to its rename, lent to a CFile and taken back, and the system removes the
// file through that handle's mark. One interface would give each backend operations it has no
// use for.
#pragma once

#include <cstdint>

// What is known of an own file; device and inode are 0 while the file is being created and
// while it has no name.
struct OwnFile {
  uint64_t device = 0;
  uint64_t inode = 0;
  // Made without a name in its folder (O_TMPFILE): the name recorded is the one it is known by
  // and may take later, and nothing stands there for an interruption to remove.
  bool unnamed = false;
  uint32_t startPermissions = 0;  // the permission bits an attribute word is applied to
  uint32_t finalPermissions = 0;  // the permission bits the file gets before its rename
  uint32_t umask = 0;             // the process's umask when the file was created
};

// Records fullPath (below PATH_MAX bytes) as the program's own file, one to remove on an
// interruption unless file.unnamed. Answers FALSE when the
// table is full. Thread-safe. The first call sets up that SIGINT, SIGTERM, SIGHUP and SIGPIPE
// remove every recorded name and then end the program as they would have (where the signal
// still has its default action); SIGKILL cannot be caught and leaves the names behind.
bool RegisterOwnFile(const char* fullPath, const OwnFile& file);
// Fills file with what was recorded for fullPath; FALSE when fullPath is not recorded.
bool FindOwnFile(const char* fullPath, OwnFile* file);
// Replaces what is recorded for fullPath, whether it is to be removed on an interruption
// included; does nothing when it is not recorded.
void UpdateOwnFile(const char* fullPath, const OwnFile& file);
// Forgets fullPath; its name is no longer the program's to remove.
void ForgetOwnFile(const char* fullPath);
// Unlinks every recorded name. Async-signal-safe: only unlink(2) and lock-free reads.
void RemoveOwnFilesNow();

// The process's umask, read without changing it.
uint32_t ProcessUmask();
// The umask that what the program creates now gets: the one read once for the whole of the
// outermost CNewFileModeSnapshot this thread holds, the process's as it is now otherwise.
// Defined beside the snapshot, in fresh_file.cpp.
uint32_t UmaskForNewFile();
