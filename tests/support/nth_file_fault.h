// Fails the Nth file operation on one path through the platform's fault seam, for loops that
// let an archive operation fail at each of its file operations in turn (N = 1, 2, ...).
#pragma once

#include <string>
#include <utility>

#include "platform/core/fault_injection.h"

class NthFileFault {
 public:
  // While the object lives, the failingCall-th operation on a path ending in pathSuffix (every
  // path when empty) fails with error; every other operation runs. Installs the hook.
  NthFileFault(int failingCall, int error, std::string pathSuffix = "") {
    State() = {failingCall, error, std::move(pathSuffix), 0, false, FileOperation::open};
    m_previous = SetFileFaultHook(&Hook);
  }
  ~NthFileFault() { SetFileFaultHook(m_previous); }
  NthFileFault(const NthFileFault&) = delete;
  NthFileFault& operator=(const NthFileFault&) = delete;

  // TRUE once the failing call came: FALSE means the operation ran through untouched.
  bool Fired() const { return State().fired; }
  // The operation that was made to fail.
  FileOperation FailedOperation() const { return State().failedOperation; }

 private:
  struct Fault {
    int failingCall;
    int error;
    std::string pathSuffix;
    int calls;
    bool fired;
    FileOperation failedOperation;
  };
  static Fault& State() {
    static Fault fault{};
    return fault;
  }
  static bool Matches(const std::string& suffix, const char* path) {
    const std::string name = path != nullptr ? path : "";
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  static int Hook(FileOperation operation, const char* path) {
    Fault& fault = State();
    if (!Matches(fault.pathSuffix, path) || ++fault.calls != fault.failingCall) return 0;
    fault.fired = true;
    fault.failedOperation = operation;
    return fault.error;
  }

  FileFaultHook m_previous = nullptr;
};
