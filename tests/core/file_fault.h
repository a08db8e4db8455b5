// A fault for the file seam of the platform: while a ScopedFileFault lives, the chosen file
// operation fails with the chosen errno, from its Nth call on (counting from 1).
#pragma once

#include <string>

#include "platform/core/fault_injection.h"

class ScopedFileFault {
 public:
  ScopedFileFault(FileOperation operation, int error, int firstFailingCall = 1) {
    State() = {operation, error, firstFailingCall, 0, {}};
    m_previous = SetFileFaultHook(&Hook);
  }
  ~ScopedFileFault() { SetFileFaultHook(m_previous); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;

  // How often the operation was asked for so far, failing calls included.
  int Calls() const { return State().calls; }
  // The path the operation was last asked for with ("" for a file without a name).
  const std::string& LastPath() const { return State().lastPath; }

 private:
  struct Fault {
    FileOperation operation;
    int error;
    int firstFailingCall;
    int calls;
    std::string lastPath;
  };
  static Fault& State() {
    static Fault fault{};
    return fault;
  }
  static int Hook(FileOperation operation, const char* path) {
    Fault& fault = State();
    if (operation != fault.operation) return 0;
    ++fault.calls;
    fault.lastPath = path != nullptr ? path : "";
    return fault.calls >= fault.firstFailingCall ? fault.error : 0;
  }

  FileFaultHook m_previous = nullptr;
};
