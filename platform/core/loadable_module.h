// Shared modules loaded while the program runs, so that a part with heavy dependencies is paid
// for only when it is used.
#pragma once

#include <string>

#include "platform/core/narrow_string.h"

// The folder of the running executable, with a trailing separator; empty when it cannot be
// found.
CString ExecutableFolder();

// Loads the module at path (it stays loaded for the rest of the process) and returns the
// address of its exported symbol. Answers null when the module cannot be loaded or lacks the
// symbol; error then receives the loader's explanation.
void* LoadModuleSymbol(const char* path, const char* symbol, std::string& error);
