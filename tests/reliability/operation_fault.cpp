// OperationFault: one global state behind the platform's one hook.
#include "tests/reliability/operation_fault.h"

namespace {

// Counts the calls of one kind of file operation and makes a chosen one report an error. The
// constructor fills one global state and installs Hook, which does the counting and keeps the path
// of the call it failed. The accessors read that same state, so it holds the results of one object
// at a time.
struct Fault {
  Fault() { failedPath.reserve(4096); }  // so that the hook allocates nothing while it runs
  FileOperation operation = FileOperation::open;
  int failingCall = 0;
  int error = 0;
  int calls = 0;
  bool fired = false;
  std::string failedPath;
  FileFaultHook previous = nullptr;
};

// Made at start-up, so that its first use allocates nothing while leaks are counted.
Fault theFault;

Fault& State() { return theFault; }

int Hook(FileOperation operation, const char* path) {
  Fault& fault = State();
  // The short circuit keeps calls of other kinds out of the count. With failingCall 3, matching
  // calls 1 and 2 return 0, call 3 fails, and later ones return 0 again.
  if (operation != fault.operation || ++fault.calls != fault.failingCall) return 0;
  fault.fired = true;
  fault.failedPath = path != nullptr ? path : "";
  return fault.error;
}

}  // namespace

OperationFault::OperationFault(FileOperation operation, int failingCall, int error) {
  Fault& fault = State();
  fault.operation = operation;
  fault.failingCall = failingCall;
  fault.error = error;
  fault.calls = 0;
  fault.fired = false;
  fault.failedPath.clear();
  // Installed last, so that Hook finds the new settings and a zero count from its first call.
  fault.previous = SetFileFaultHook(&Hook);
}

OperationFault::~OperationFault() { SetFileFaultHook(State().previous); }

bool OperationFault::Fired() const { return State().fired; }

const std::string& OperationFault::FailedPath() const { return State().failedPath; }

const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::open:
      return "open";
    case FileOperation::read:
      return "read";
    case FileOperation::write:
      return "write";
    case FileOperation::seek:
      return "seek";
    case FileOperation::position:
      return "position";
    case FileOperation::length:
      return "length";
    case FileOperation::close:
      return "close";
    case FileOperation::rename:
      return "rename";
    case FileOperation::remove:
      return "remove";
    case FileOperation::status:
      return "status";
    case FileOperation::setStatus:
      return "setStatus";
  }
  return "?";
}

void PrintTo(FileOperation operation, std::ostream* out) { *out << OperationName(operation); }
