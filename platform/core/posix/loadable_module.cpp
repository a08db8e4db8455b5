// Module loading over dlopen.
#include "platform/core/loadable_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <vector>

#include "platform/core/path.h"

// Finds the folder of the running executable, empty on failure, and resolves one symbol in a
// shared module, answering null with a reason in error when either step fails.
CString ExecutableFolder() {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // readlink writes no terminating zero, so length alone bounds the path built below.
  if (length <= 0) return CString();
  CString folder;
  SplitPath(CString(buffer.data(), static_cast<int>(length)), nullptr, &folder);
  return folder;
}

void* LoadModuleSymbol(const char* path, const char* symbol, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, where dlerror can explain them, not at a later
  // call.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror clears its message when read, so one call's result is kept for both uses.
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "the module cannot be loaded";
    return nullptr;
  }
  void* address = dlsym(module, symbol);
  if (address == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "the module lacks its entry point";
  }
  return address;
}
