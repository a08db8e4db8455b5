// The file-fault seam: one global hook, read before each file operation.
#include "platform/core/fault_injection.h"

namespace {
FileFaultHook installedHook = nullptr;
}  // namespace

FileFaultHook SetFileFaultHook(FileFaultHook hook) {
  FileFaultHook previous = installedHook;
  installedHook = hook;
  return previous;
}

int InjectedFileFault(FileOperation operation, const char* path) {
  return installedHook != nullptr ? installedHook(operation, path) : 0;
}
