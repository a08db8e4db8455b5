// The table of the program's own temporary files, and the umask.
#include "platform/core/posix/own_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <sys/single_threaded.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Enough for every temporary file the threads of one command hold at once.
constexpr int kSlots = 64;

// kUnnamed: recorded, with no name in the folder for the signal handler to remove.
enum SlotState : int { kFree = 0, kBusy = 1, kRecorded = 2, kUnnamed = 3 };

// A slot's path is written only while it is busy and read by the signal handler only while it
// is recorded, so the handler never reads a path that is being written. The states lie apart
// from the paths: every search reads all of them, and slots of PATH_MAX bytes each would have it
// touch a page per slot, 64 page faults in a process that records a single file.
std::atomic<int> states[kSlots];
char paths[kSlots][PATH_MAX];
OwnFile files[kSlots];
std::mutex tableLock;

int FindSlot(const char* fullPath) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int state = states[slot].load();
    if ((state == kRecorded || state == kUnnamed) && std::strcmp(paths[slot], fullPath) == 0) {
      return slot;
    }
  }
  return -1;
}

// The signals that end a program by default while it could have cleaned up: from the terminal,
// from kill and shutdown, from a lost terminal, and from a reader of its output that went away.
constexpr int kInterruptingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Removes the program's own files, then ends the program by the same signal as it would have
// ended without this handler, so that its parent sees the usual status.
void RemoveOwnFilesAndEnd(int signalNumber) {
  RemoveOwnFilesNow();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signalNumber, &standard, nullptr);
  // The signal is blocked while its handler runs; it arrives, now with its default action,
  // as the handler returns.
  raise(signalNumber);
}

// A signal that someone else handles or ignores (nohup ignores SIGHUP) is left to them.
void InstallInterruptCleanup() {
  for (const int signalNumber : kInterruptingSignals) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction cleanup {};
    cleanup.sa_handler = &RemoveOwnFilesAndEnd;
    sigemptyset(&cleanup.sa_mask);
    for (const int other : kInterruptingSignals) sigaddset(&cleanup.sa_mask, other);
    sigaction(signalNumber, &cleanup, nullptr);
  }
}

// The umask, found by setting another and putting it back.
uint32_t UmaskSetAndPutBack() {
  const mode_t value = ::umask(022);
  ::umask(value);
  return static_cast<uint32_t>(value) & 0777;
}

}  // namespace

// While the process has never had another thread, setting the umask and back is one step for
// everything it creates: two system calls, where the status file costs a read that the kernel
// formats field by field, some 17 us, a good part of a small zip's whole system time. Once
// threads have run, the umask is read from the process's status, which leaves it alone: changing
// it and back would race with files that other threads create meanwhile. The line comes second
// in the status, so one read finds it.
uint32_t ProcessUmask() {
#if defined(__GLIBC__)
  if (__libc_single_threaded) return UmaskSetAndPutBack();
#endif
  char status[1024];
  ssize_t length = -1;
  const int descriptor = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    length = ::read(descriptor, status, sizeof status - 1);
    ::close(descriptor);
  }
  static constexpr char kField[] = "\nUmask:";
  const char* field = nullptr;
  if (length > 0) {
    status[length] = '\0';
    field = std::strstr(status, kField);
  }
  if (field != nullptr) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(field + sizeof kField - 1, &end, 8);
    if (end != field + sizeof kField - 1) return static_cast<uint32_t>(value) & 0777;
  }
  return UmaskSetAndPutBack();
}

bool RegisterOwnFile(const char* fullPath, const OwnFile& file) {
  if (std::strlen(fullPath) >= PATH_MAX) return false;
  static std::once_flag installed;
  std::call_once(installed, InstallInterruptCleanup);
  const std::lock_guard<std::mutex> hold(tableLock);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (states[slot].load() != kFree) continue;
    states[slot].store(kBusy);
    std::strcpy(paths[slot], fullPath);
    files[slot] = file;
    states[slot].store(file.unnamed ? kUnnamed : kRecorded);
    return true;
  }
  return false;
}

bool FindOwnFile(const char* fullPath, OwnFile* file) {
  const std::lock_guard<std::mutex> hold(tableLock);
  const int slot = FindSlot(fullPath);
  if (slot < 0) return false;
  *file = files[slot];
  return true;
}

void UpdateOwnFile(const char* fullPath, const OwnFile& file) {
  const std::lock_guard<std::mutex> hold(tableLock);
  const int slot = FindSlot(fullPath);
  if (slot < 0) return;
  files[slot] = file;
  states[slot].store(file.unnamed ? kUnnamed : kRecorded);
}

void ForgetOwnFile(const char* fullPath) {
  const std::lock_guard<std::mutex> hold(tableLock);
  const int slot = FindSlot(fullPath);
  if (slot >= 0) states[slot].store(kFree);
}

void RemoveOwnFilesNow() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (states[slot].load() == kRecorded) ::unlink(paths[slot]);
  }
}
