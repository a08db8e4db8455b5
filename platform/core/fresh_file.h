// Each platform's half of CreateTemporaryFile: the exclusive creation of one file under a name
// chosen for it, recorded as the program's own, and a seed that tells this process's names apart.
// Each platform's fresh_file.cpp defines CNewFileModeSnapshot (temporary_file.h) too.
#pragma once

#include <cstdint>

#include "platform/core/file.h"
#include "platform/core/file_exception.h"
#include "platform/core/folder.h"
#include "platform/core/narrow_string.h"
#include "platform/core/temporary_file.h"

enum class FreshFileOutcome {
  created,    // the file is new, open for writing into file, and the program's own
  nameTaken,  // a file had the name already; another name may be tried
  failed,     // error holds why the file could not be created
};

// Creates the file name in the open folder (none is expected there), never opening an existing
// file or following a link, opens it into file with write access and exclusive sharing, and
// records it as the program's own with the permissions CreateTemporaryFile gives (from the file
// named replaces in folder and widest); with TemporaryName::deferred, where the platform can, it
// is made without a name as CreateTemporaryFile says. A failure of the creation is stored in
// error. Throws
// CFileException with folder.GetPath() + name when the program holds too many own files already
// or the new file cannot be recorded (it is removed again); an exception from memory passes on
// after the file, if made, is removed.
FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char* replaces, uint32_t widest, TemporaryName naming,
                                 CFileException* error);

// A seed for the names of temporary files: the system's entropy where it gives some, mixed with
// the process's identifier, which two processes running at once do not share.
uint64_t FreshNameSeed();
