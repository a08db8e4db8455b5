// The desktop's form of the commands: what a file manager asks, run with message boxes.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"

// Runs the Zip command (zip) or the Unzip command on paths. Zip: the Zip command on all paths,
// then "Add to zip finished." or the failure in a message box. Unzip: each archive in turn,
// each with a message box naming what was extracted or why nothing was; a failure does not
// stop the archives after it. Needs the application's window system. Answers 0 when every command
// succeeded, else 1. Raises nothing.
int RunDesktopCommand(bool zip, const std::vector<CString>& paths);
