// The entry point of the dialog module: everything that needs Qt lives behind it, so that the
// command line starts without loading Qt.
#pragma once

// The name under which the module exports TolvaneRunDialog.
inline constexpr const char* kDialogEntryName = "TolvaneRunDialog";

using DialogEntry = int (*)(int argc, char** argv);

// Opens the main dialog and returns the program's exit status when it ends. Without a display
// it says so on standard error, points to the command line, and answers 1.
extern "C" int TolvaneRunDialog(int argc, char** argv);
