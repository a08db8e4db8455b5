// The table of the program's own temporary files on Windows, their creation, rename and removal
// by handle, and the console control handler that stops renames once the program is to end.
#include "platform/core/win32/own_files.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/core/win32/attribute_word.h"
#include "platform/win32/names_below.h"

namespace {

// Enough for every temporary file the threads of one command hold at once.
constexpr int kSlots = 64;

struct Slot {
  bool recorded = false;
  std::string fullPath;
  // The file's one handle, opened at its creation; INVALID_HANDLE_VALUE before it.
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool lent = false;  // a CFile holds the handle now
  DWORD finalAttributes = FILE_ATTRIBUTE_NORMAL;
};

Slot slots[kSlots];
// The handler runs on a thread of its own, started by the system while the program's threads
// go on creating, writing and renaming files: every look at the table holds this lock. While it
// is not held, every created file in the table is marked for removal.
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

// Taken for good by the handler: the program ends once it returns, and its files with it.
void StopRenamesForGood() { AcquireSRWLockExclusive(&tableLock); }

// Stops every rename, then ends the program as Windows' own handler would on Ctrl-C and
// Ctrl-Break, whose status tells the caller that the command was interrupted (Wine's own
// handler would end it with 0, the status of success); the program's files go as their handles
// close. Other events are left to the next handler, in the end the system's.
BOOL WINAPI StopOnControlEvent(DWORD event) {
  StopRenamesForGood();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
  return FALSE;
}

// TRUE when fromName inside folder is, not followed, the file open at handle. A name that was
// swapped for a link to another file, or for another file, fails; so does one that is missing.
bool NameHolds(HANDLE folder, const std::wstring& fromName, HANDLE handle) {
  HANDLE named = INVALID_HANDLE_VALUE;
  // Reading attributes conflicts with no share mode: the file is open without sharing.
  if (OpenBelow(folder, fromName, FILE_READ_ATTRIBUTES,
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, 0,
                &named) != 0) {
    return false;
  }
  FileIdentity ours;
  FileIdentity found;
  const bool same = IdentityOf(handle, &ours) && IdentityOf(named, &found) &&
                    SameFile(ours, found) && (found.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  CloseHandle(named);
  return same;
}

// After the rename: name holds our file, or our file has no name left because another program
// (a second run making the same file) replaced it a moment later. Our file still under another
// name means that what the rename moved was not ours.
bool RenameMovedOurs(HANDLE folder, const std::wstring& name, HANDLE handle) {
  if (NameHolds(folder, name, handle)) return true;
  FileIdentity ours;
  return IdentityOf(handle, &ours) && ours.names == 0;
}

// What one attempt of RenameOwnFile's move came to.
enum class Move {
  done,
  refused,     // the system refused the move
  swapped,     // the name no longer held our file: nothing was moved
  movedOther,  // the move took something that was not ours
};

// One attempt of RenameOwnFile's move, the lock held: the mark is taken back only for the
// moment of the move, and set again unless our file was moved. *fault receives the Win32 error
// code of a refusal.
Move MoveOnce(Slot& slot, HANDLE folder, const std::wstring& fromName, const std::wstring& name,
              bool replace, DWORD* fault) {
  *fault = MarkForRemoval(slot.handle, false);
  if (*fault != 0) return Move::refused;
  if (!NameHolds(folder, fromName, slot.handle)) {
    MarkForRemoval(slot.handle, true);
    *fault = ERROR_ACCESS_DENIED;
    return Move::swapped;
  }
  const bool attributed = slot.finalAttributes != FILE_ATTRIBUTE_NORMAL;
  if (attributed) *fault = GiveAttributeWord(slot.handle, slot.finalAttributes);
  if (*fault == 0) *fault = RenameByHandle(slot.handle, folder, name, replace);
  if (*fault == 0 && RenameMovedOurs(folder, name, slot.handle)) return Move::done;
  // A read-only file cannot be marked for removal.
  if (attributed) SetAttributesByHandle(slot.handle, FILE_ATTRIBUTE_NORMAL);
  MarkForRemoval(slot.handle, true);
  if (*fault != 0) return Move::refused;
  *fault = ERROR_ACCESS_DENIED;
  return Move::movedOther;
}

// Another program may hold the file being replaced for a moment (a second run that has just
// moved its own file there and checks it, a virus scanner): such a refusal is tried again a few
// times before it counts.
constexpr int kMoveAttempts = 40;
constexpr DWORD kMovePause = 25;

bool MayPass(DWORD fault) {
  return fault == ERROR_ACCESS_DENIED || fault == ERROR_SHARING_VIOLATION;
}

}  // namespace

bool RegisterOwnFile(const char* fullPath) {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(StopOnControlEvent, TRUE); });
  // Made before the lock is taken: an exception from memory leaves the table as it was.
  std::string narrow = fullPath;
  const TableHold hold;
  for (Slot& slot : slots) {
    if (slot.recorded) continue;
    slot.fullPath.swap(narrow);
    slot.handle = INVALID_HANDLE_VALUE;
    slot.lent = false;
    slot.finalAttributes = FILE_ATTRIBUTE_NORMAL;
    slot.recorded = true;
    return true;
  }
  return false;
}

bool IsOwnFile(const char* fullPath) {
  const TableHold hold;
  return FindSlot(fullPath) != nullptr;
}

DWORD CreateOwnFile(HANDLE folder, const std::wstring& name, const char* fullPath, HANDLE* handle) {
  const TableHold hold;
  *handle = INVALID_HANDLE_VALUE;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr || slot->handle != INVALID_HANDLE_VALUE) return ERROR_ACCESS_DENIED;
  HANDLE created = INVALID_HANDLE_VALUE;
  DWORD fault = OpenBelow(folder, name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                          FILE_NON_DIRECTORY_FILE, &created);
  if (fault == 0) fault = MarkForRemoval(created, true);
  if (fault != 0) {
    // Closing it with the mark not set leaves the new file: it is removed through the handle.
    if (created != INVALID_HANDLE_VALUE) {
      MarkForRemoval(created, true);
      CloseHandle(created);
    }
    return fault;
  }
  slot->handle = created;
  slot->lent = true;
  *handle = created;
  return 0;
}

HANDLE TakeOwnFileHandle(const char* fullPath, DWORD* error) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr || slot->handle == INVALID_HANDLE_VALUE) {
    *error = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  if (slot->lent) {
    *error = ERROR_SHARING_VIOLATION;
    return INVALID_HANDLE_VALUE;
  }
  slot->lent = true;
  return slot->handle;
}

bool ParkOwnFileHandle(const char* fullPath, HANDLE handle) noexcept {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr || slot->handle != handle || !slot->lent) return false;
  slot->lent = false;
  return true;
}

bool SetOwnFileAttributes(const char* fullPath, DWORD attributes) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr) return false;
  slot->finalAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return true;
}

DWORD RenameOwnFile(const char* fullPath, HANDLE folder, const std::wstring& fromName,
                    const std::wstring& name, bool replace, bool flush) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  {
    const TableHold hold;
    Slot* slot = FindSlot(fullPath);
    if (slot == nullptr || slot->handle == INVALID_HANDLE_VALUE || slot->lent) {
      return ERROR_ACCESS_DENIED;
    }
    handle = slot->handle;
  }
  // Written out first, without the lock: an interruption meanwhile still removes the file.
  if (flush && !FlushFileBuffers(handle)) return GetLastError();
  DWORD fault = 0;
  for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
    if (attempt > 0) Sleep(kMovePause);
    const TableHold hold;
    Slot* slot = FindSlot(fullPath);
    if (slot == nullptr || slot->handle != handle || slot->lent) return ERROR_ACCESS_DENIED;
    const Move move = MoveOnce(*slot, folder, fromName, name, replace, &fault);
    if (move == Move::done) {
      slot->recorded = false;
      slot->handle = INVALID_HANDLE_VALUE;
      CloseHandle(handle);
      return 0;
    }
    if (move != Move::refused || !MayPass(fault)) break;
  }
  return fault;
}

bool RemoveOwnFile(const char* fullPath) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr || slot->lent) return false;
  slot->recorded = false;
  // Marked since its creation, the file goes as its one handle closes.
  if (slot->handle != INVALID_HANDLE_VALUE)
    CloseHandle(std::exchange(slot->handle, INVALID_HANDLE_VALUE));
  return true;
}

void ForgetOwnFile(const char* fullPath) {
  const TableHold hold;
  Slot* slot = FindSlot(fullPath);
  if (slot == nullptr) return;
  slot->recorded = false;
  if (slot->handle != INVALID_HANDLE_VALUE)
    CloseHandle(std::exchange(slot->handle, INVALID_HANDLE_VALUE));
}
