// The desktop's form of the commands: what a file manager asks, run with message boxes.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"

// Runs the Zip command (zip) or the Unzip command on paths. Zip: each file in turn, a failing
// one in a message box of its own, and "Add to zip finished." once every file is done. Unzip:
// each archive in turn, each with a message box naming what was extracted or why nothing was
// (a missing archive included). A failure does not stop the files after it. An existing
// archive or file is replaced only when the user says Yes in a box that asks (No is the
// default); a No is reported as a failure. Every text is shown escaped (PrintableText). Needs
// the application's window system. Answers 0 when every command succeeded, else 1. Raises
// nothing.
int RunDesktopCommand(bool zip, const std::vector<CString>& paths);
