// A seam through which tests make the platform's file operations fail. Nothing but tests
// installs a hook; without one every operation runs as usual at the cost of one pointer test.
#pragma once

enum class FileOperation {
  open,
  read,
  write,
  seek,
  position,
  length,
  close,
  rename,
  remove,
  status,
  setStatus,
  sync,
  createFolder,
  createUnnamed,  // a file made in a folder without a name there
  link            // such a file given its name
};

// Called before each operation on path (null when the file has no name); returns the system's
// error number the operation shall fail with (errno on POSIX, a Win32 error code on Windows),
// or 0 to let it run.
using FileFaultHook = int (*)(FileOperation operation, const char* path);

// Installs hook (null removes it) and returns the previous one.
FileFaultHook SetFileFaultHook(FileFaultHook hook);

// The error number the installed hook asks for, or 0.
int InjectedFileFault(FileOperation operation, const char* path);
