// The table of the program's own temporary files, and the umask.
#include "platform/core/own_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Enough for every temporary file the threads of one command hold at once.
constexpr int kSlots = 64;

enum SlotState : int { kFree = 0, kBusy = 1, kRecorded = 2 };

// A slot's path is written only while it is busy and read by the signal handler only while it
// is recorded, so the handler never reads a path that is being written.
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
  OwnFile file;
};

Slot slots[kSlots];
std::mutex tableLock;

Slot* FindSlot(const char* fullPath) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kRecorded && std::strcmp(slot.path, fullPath) == 0) return &slot;
  }
  return nullptr;
}

// Reads the umask from the process's status, which leaves it alone; changing it and back, the
// only other way, would race with files that other threads create meanwhile.
}  // namespace

uint32_t ProcessUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  unsigned value = 0;
  bool found = false;
  if (status != nullptr) {
    char line[256];
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    }
    std::fclose(status);
  }
  if (!found) {
    value = ::umask(022);
    ::umask(static_cast<mode_t>(value));
  }
  return value & 0777;
}

bool RegisterOwnFile(const char* fullPath, const OwnFile& file) {
  if (std::strlen(fullPath) >= PATH_MAX) return false;
  const std::lock_guard<std::mutex> hold(tableLock);
  for (Slot& slot : slots) {
    if (slot.state.load() != kFree) continue;
    slot.state.store(kBusy);
    std::strcpy(slot.path, fullPath);
    slot.file = file;
    slot.state.store(kRecorded);
    return true;
  }
  return false;
}

bool FindOwnFile(const char* fullPath, OwnFile* file) {
  const std::lock_guard<std::mutex> hold(tableLock);
  const Slot* slot = FindSlot(fullPath);
  if (slot == nullptr) return false;
  *file = slot->file;
  return true;
}

void SetOwnFileFinalPermissions(const char* fullPath, uint32_t permissions) {
  const std::lock_guard<std::mutex> hold(tableLock);
  Slot* slot = FindSlot(fullPath);
  if (slot != nullptr) slot->file.finalPermissions = permissions;
}

void ForgetOwnFile(const char* fullPath) {
  const std::lock_guard<std::mutex> hold(tableLock);
  Slot* slot = FindSlot(fullPath);
  if (slot != nullptr) slot->state.store(kFree);
}

void RemoveOwnFilesNow() {
  for (Slot& slot : slots) {
    if (slot.state.load() == kRecorded) ::unlink(slot.path);
  }
}
