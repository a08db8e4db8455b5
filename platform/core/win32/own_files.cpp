// The table of the program's own temporary files on Windows, and the console control handler
// that removes them.
#include "platform/core/win32/own_files.h"

#include <mutex>
#include <string>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// Enough for every temporary file the threads of one command hold at once.
constexpr int kSlots = 64;

struct Slot {
  bool recorded = false;
  std::string fullPath;
  std::wstring systemPath;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

Slot slots[kSlots];
// The handler runs on a thread of its own, started by the system while the program's threads
// go on creating, writing and renaming files: every look at the table holds this lock.
SRWLOCK tableLock = SRWLOCK_INIT;

class TableHold {
 public:
  TableHold() { AcquireSRWLockExclusive(&tableLock); }
  ~TableHold() { ReleaseSRWLockExclusive(&tableLock); }
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;
};

Slot* FindSlot(const char* fullPath) {
  for (Slot& slot : slots) {
    if (slot.recorded && slot.fullPath == fullPath) return &slot;
  }
  return nullptr;
}

// Answers FALSE, so that the next handler, in the end the system's, ends the program as it
// would have ended without this one.
BOOL WINAPI RemoveOwnFilesOnControlEvent(DWORD) {
  RemoveOwnFilesNow();
  return FALSE;
}

}  // namespace

bool RegisterOwnFile(const char* fullPath) {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(RemoveOwnFilesOnControlEvent, TRUE); });
  // Made before the lock is taken: an exception from memory leaves the table as it was.
  std::string narrow = fullPath;
  std::wstring system = SystemPath(fullPath);
  const TableHold hold;
  for (Slot& slot : slots) {
    if (slot.recorded) continue;
    slot.fullPath.swap(narrow);
    slot.systemPath.swap(system);
    slot.handle = INVALID_HANDLE_VALUE;
    slot.recorded = true;
    return true;
  }
  return false;
}

bool IsOwnFile(const char* fullPath) {
  const TableHold hold;
  return FindSlot(fullPath) != nullptr;
}

void SetOwnFileHandle(const char* fullPath, intptr_t handle) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot != nullptr) slot->handle = reinterpret_cast<HANDLE>(handle);
}

void ForgetOwnFile(const char* fullPath) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot != nullptr) slot->recorded = false;
}

void RemoveOwnFilesNow() {
  // Taken for good: the program ends once this returns.
  AcquireSRWLockExclusive(&tableLock);
  for (Slot& slot : slots) {
    if (!slot.recorded) continue;
    // The handle may have been closed since it was noted, its number then naming nothing or a
    // file opened later. Only a recorded file is opened with delete access, and each is one of
    // these temporary files: the mark cannot reach a file that is to stay.
    if (slot.handle != INVALID_HANDLE_VALUE) {
      FILE_DISPOSITION_INFO removal{TRUE};
      SetFileInformationByHandle(slot.handle, FileDispositionInfo, &removal, sizeof removal);
    }
    DeleteFileW(slot.systemPath.c_str());
  }
}
