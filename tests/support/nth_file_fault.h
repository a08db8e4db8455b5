// Fails file operations through the platform's fault seam: the Nth operation that matches a
// plan, for loops that let an archive operation fail at each of its file operations in turn
// (N = 1, 2, ...), or one kind of operation from its Nth call on, for a fault that persists.
// Neither the hook nor making a fault allocates memory (for paths below 4096 bytes), so faults
// can be made and fire inside loops that count allocations for leaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/fault_injection.h"
#include "tests/support/os_errors.h"

// Which file operations a fault counts, which of them fail, and how.
struct FileFaultPlan {
  std::optional<FileOperation> operation{};  // the one kind counted; every kind when empty
  std::string pathSuffix{};                  // counts paths ending so only; every path when empty
  int failingCall = 1;                       // the counted call that fails, counting from 1
  bool keepsFailing = false;                 // whether every counted call after it fails too
  int error = kIoError;                      // the system's error a failing call gives
};

class NthFileFault {
 public:
  // While the object lives, the operations plan counts are counted and the failing ones fail
  // with plan.error; every other operation runs. Installs the hook, and puts the previous one
  // back when it goes.
  explicit NthFileFault(FileFaultPlan plan) {
    Fault& fault = State();
    fault.plan = std::move(plan);
    fault.calls = 0;
    fault.fired = false;
    fault.failedOperation = FileOperation::open;
    fault.lastPath.clear();
    fault.failedPath.clear();
    fault.firstFailedPath.clear();
    m_previous = SetFileFaultHook(&Hook);
  }
  // The failingCall-th operation on a path ending in pathSuffix (every path when empty) fails
  // with error, and no other.
  NthFileFault(int failingCall, int error, std::string pathSuffix = "")
      : NthFileFault(FileFaultPlan{
            .pathSuffix = std::move(pathSuffix), .failingCall = failingCall, .error = error}) {}
  ~NthFileFault() { SetFileFaultHook(m_previous); }
  NthFileFault(const NthFileFault&) = delete;
  NthFileFault& operator=(const NthFileFault&) = delete;

  // TRUE once the failing call came: FALSE means the operation ran through untouched.
  bool Fired() const { return State().fired; }
  // The operation that was made to fail last.
  FileOperation FailedOperation() const { return State().failedOperation; }
  // How many operations were counted so far, failing ones included.
  int Calls() const { return State().calls; }
  // The path of the last counted operation ("" for a file without a name).
  const std::string& LastPath() const { return State().lastPath; }
  // The path of the operation that was made to fail last ("" for a file without a name).
  const std::string& FailedPath() const { return State().failedPath; }
  // The path of the operation that was made to fail first: the failure a caller reports when
  // a fault that keeps failing also fails its clean-up.
  const std::string& FirstFailedPath() const { return State().firstFailedPath; }

 private:
  struct Fault {
    Fault() {
      lastPath.reserve(4096);
      failedPath.reserve(4096);
      firstFailedPath.reserve(4096);
    }
    FileFaultPlan plan;
    int calls = 0;
    bool fired = false;
    FileOperation failedOperation = FileOperation::open;
    std::string lastPath;
    std::string failedPath;
    std::string firstFailedPath;
  };
  // Made at start-up, so that its first use allocates nothing.
  inline static Fault theFault;
  static Fault& State() { return theFault; }
  static bool Counts(const FileFaultPlan& plan, FileOperation operation, std::string_view path) {
    return (!plan.operation || *plan.operation == operation) && path.ends_with(plan.pathSuffix);
  }
  static int Hook(FileOperation operation, const char* path) {
    Fault& fault = State();
    const std::string_view name = path != nullptr ? path : "";
    if (!Counts(fault.plan, operation, name)) return 0;
    ++fault.calls;
    fault.lastPath.assign(name);
    const bool fails = fault.calls == fault.plan.failingCall ||
                       (fault.plan.keepsFailing && fault.calls > fault.plan.failingCall);
    if (!fails) return 0;
    if (!fault.fired) fault.firstFailedPath.assign(name);
    fault.fired = true;
    fault.failedOperation = operation;
    fault.failedPath.assign(name);
    return fault.plan.error;
  }

  FileFaultHook m_previous = nullptr;
};
