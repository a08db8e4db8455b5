// The folder swap, run from the fault seam's hook.
#include "tests/app/folder_swap.h"

#include <unistd.h>

#include <cstdio>

#include "platform/core/fault_injection.h"

namespace {

// The hook gets no context argument, so plan and counters sit in this one object: the runner fills
// it, the hook updates it at each file operation, the runner returns it.
FolderSwap armed;

int SwapFolderHook(FileOperation, const char* path) {
  if (!armed.within.empty() && (path == nullptr || std::string(path).rfind(armed.within, 0) != 0)) {
    return 0;
  }
  // Counting continues after the swap; with step 0 nothing matches.
  if (++armed.steps != armed.step) return 0;
  if (std::rename(armed.folder.c_str(), (armed.folder + ".moved").c_str()) != 0) return 0;
  armed.swapped = symlink(armed.elsewhere.c_str(), armed.folder.c_str()) == 0;
  return 0;
}

}  // namespace

FolderSwap RunSwappingFolder(const FolderSwap& plan, const std::function<void()>& action) {
  armed = plan;
  armed.steps = 0;
  armed.swapped = false;
  const FileFaultHook previous = SetFileFaultHook(&SwapFolderHook);
  action();
  SetFileFaultHook(previous);
  return armed;
}
