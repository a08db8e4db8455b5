// How the program opens its dialog when it is called without arguments: the build's user
// interface provides the one definition.
#pragma once

// Opens the main dialog and answers the program's exit status when it ends. Where the dialog
// cannot open (no display, no dialog module, a build without a dialog) it says why on standard
// error, points to the command line, and answers 1.
int RunDialog(int argc, char** argv);
