// The entry point of the dialog module: everything that needs Qt lives behind it, so that the
// command line starts without loading Qt.
#pragma once

// A file manager's request: the Zip or Unzip command on the files it passes, each outcome shown
// in a message box. C types only: it passes from the executable to the module, which each have
// a C++ runtime of their own.
struct DesktopRequest {
  int zip;                   // nonzero: the Zip command on all paths; 0: Unzip on each
  int everyEntry;            // with zip 0, nonzero: every entry of each archive, in one box
  int pathCount;             // at least 1
  const char* const* paths;  // as the file manager gave them, in order
};

// The name under which the module exports TolvaneRunDialog.
inline constexpr const char* kDialogEntryName = "TolvaneRunDialog";

using DialogEntry = int (*)(int argc, char** argv, const DesktopRequest* request);

// Without a request, opens the main dialog; with one, runs it and shows each outcome in a
// message box captioned "Tolvane", without the main dialog. Returns the program's exit status
// when that ends: 0, or 1 when a command of the request failed. Without a display it says so
// on standard error, points to the command line, and answers 1.
extern "C" int TolvaneRunDialog(int argc, char** argv, const DesktopRequest* request);
