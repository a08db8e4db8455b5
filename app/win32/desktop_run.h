// The desktop's form of the commands on Windows: what Explorer asks, run with message boxes.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"

// Runs the Zip command (zip) or the Unzip command on paths as the Linux shell's
// RunDesktopCommand does, with MessageBoxW and the caption "Tolvane". Answers 0 when every
// command succeeded, else 1. Raises nothing.
int RunDesktopCommand(bool zip, const std::vector<CString>& paths);
