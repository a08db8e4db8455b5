// Temporary files beside the file they are meant to replace: created exclusively, under a
// fresh name in a given folder, private while they are written, and recorded as the program's
// own files, which the file layer touches only while their names still hold them.
#pragma once

#include <cstdint>

#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/narrow_string.h"

// Creates a new file in the open folder under a name no file there has, ".tolvane-" followed
// by random letters and digits and ".tmp", and opens it into file with write access; an
// existing file is never opened, not even through a symbolic link. The file has the mode 0600
// until CFile::Rename moves it; the permissions it then gets, and that attribute words are
// applied to, start from 0666 less the umask, narrowed by those of the regular file named
// replaces in folder (never widened by them) and by widest, so that a file made from a private
// one need not be readable by more users than its source. It belongs to the process's user and
// group, never to the owner of the file it replaces. Answers the path it created,
// folder.GetPath() followed by the name.
// Throws CFileException with the path tried when the file cannot be created (a folder that may
// not be written: access denied), access denied when every one of many fresh names is found
// taken, and too many open files when too many files are the program's own already.
// With TemporaryName::deferred the file may stay without any name in the folder until
// CFile::RenameOpenFile gives it its final one: where the system can make such a file and link
// it by its handle (Linux: O_TMPFILE and linkat), nothing of it is left when the process ends in
// any way, SIGKILL included. The name answered is then the one it would have had, under which
// the table of own files, CFile's operations on it and failures know it; CFile::Remove of that
// name only forgets it, and its handles must stay open until its rename. Elsewhere, and on a file
// system that refuses such files, it is made under that name as without.
enum class TemporaryName { given, deferred };
CString CreateTemporaryFile(const CFolder& folder, CFile& file, const char* replaces = nullptr,
                            uint32_t widest = 0777, TemporaryName naming = TemporaryName::given);

// While one lives, the temporary files that the thread which made it creates start from the
// permissions of a new file as they stood when the first of them was created: on POSIX the
// umask is read once, not for each file (reading it without changing it takes four system
// calls). A command that makes many files holds one for its whole run; a umask changed during
// the run reaches the files of the runs after it. Objects may nest; the outermost one decides.
// Raises nothing.
class CNewFileModeSnapshot {
 public:
  CNewFileModeSnapshot();
  ~CNewFileModeSnapshot();
  CNewFileModeSnapshot(const CNewFileModeSnapshot&) = delete;
  CNewFileModeSnapshot& operator=(const CNewFileModeSnapshot&) = delete;
};
