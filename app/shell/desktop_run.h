// The desktop's form of the commands: what a file manager asks, run with message boxes.
#pragma once

#include <vector>

#include "platform/core/narrow_string.h"

// The verbs of the desktop's requests (CShellCommand): the Zip command on each file, the
// Unzip command on the first entry of each archive, on every entry of each archive.
inline constexpr const char* kZipVerb = "zip";
inline constexpr const char* kUnzipVerb = "unzip";
inline constexpr const char* kUnzipAllVerb = "unzip-all";

// Runs the command that verb names on paths. Zip: each file in turn, a failing one in a message
// box of its own, and "Add to zip finished." once every file is done. Unzip: each archive in
// turn, each with a message box naming what was extracted or why nothing was (a missing
// archive included). Unzip of every entry: each archive in turn, into the folder that
// UnzipAllEntries chooses, and then one box for them all (ReportUnzipAll). A failure does not
// stop the files after it. An existing archive or file is replaced only when the user says Yes
// in a box that asks (No is the default); a No is reported as a failure. Every entry asks at
// most once for each archive, at its first existing file, and the answer holds for the others.
// Every text is shown escaped (PrintableText). Needs the application's window system. Answers
// 0 when every command succeeded (for every entry: when no entry was skipped), else 1. Raises
// nothing.
int RunDesktopCommand(const CString& verb, const std::vector<CString>& paths);
