// How the program opens its dialog when it is called without arguments: the build's user
// interface provides the one definition.
#pragma once

#include "app/dialog_module/dialog_entry.h"

// Opens the main dialog and answers the program's exit status when it ends; with a request,
// runs that with its message boxes instead (see TolvaneRunDialog). Where the dialog cannot
// open (no display, no dialog module, a build without a dialog) it says why on standard
// error, points to the command line, and answers 1.
int RunDialog(int argc, char** argv, const DesktopRequest* request);
