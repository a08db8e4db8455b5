// Exclusive creation of one temporary file on POSIX: made with O_EXCL under its own mode 0600,
// recorded in the table of own files before it exists and completed once it does.
#include "platform/core/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/path.h"
#include "platform/core/posix/own_files.h"

namespace {

bool ChangeOwner(int descriptor, uid_t owner, gid_t group) {
  return fchown(descriptor, owner, group) == 0;
}

// Completes the record of the file just created at descriptor as the program's own, with the
// permissions it starts from: those of the regular file at replaces, whose owner and group it also
// takes as far as the process may give them away, or those of a new file, less every bit that
// widest lacks; replaces is a name in folder. Answers 0 or the errno.
int RecordOwnFile(int descriptor, const CString& fullPath, int folder, const char* replaces,
                  uint32_t widest) {
  struct stat created {};
  if (fstat(descriptor, &created) != 0) return errno;
  OwnFile own;
  own.device = static_cast<uint64_t>(created.st_dev);
  own.inode = static_cast<uint64_t>(created.st_ino);
  own.umask = ProcessUmask();
  own.startPermissions = 0666 & ~own.umask;
  struct stat replaced {};
  if (replaces != nullptr && fstatat(folder, replaces, &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode)) {
    own.startPermissions = replaced.st_mode & 0777;
    // Only root may give a file away; anyone may give it a group of their own. Where neither
    // is allowed the file stays the process's, which is no failure.
    const bool givenAway = replaced.st_uid != created.st_uid &&
                           ChangeOwner(descriptor, replaced.st_uid, replaced.st_gid);
    if (!givenAway && replaced.st_gid != created.st_gid) {
      ChangeOwner(descriptor, static_cast<uid_t>(-1), replaced.st_gid);
    }
  }
  own.startPermissions &= widest;
  own.finalPermissions = own.startPermissions;
  UpdateOwnFile(fullPath, own);
  return 0;
}

}  // namespace

FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char* replaces, uint32_t widest, CFileException* error) {
  const unsigned mode = CFile::modeCreate | CFile::modeCreateNew | CFile::modeCreatePrivate |
                        CFile::modeWrite | CFile::shareExclusive;
  const int in = static_cast<int>(folder.m_hFolder);
  const CString path = folder.GetPath() + name;
  const CString fullPath = FullPath(path);
  // The name is recorded before the file is created, so that a signal that comes while the
  // file is being made finds it to remove.
  if (!RegisterOwnFile(fullPath, OwnFile())) CFileException::ThrowOsError(EMFILE, path);
  bool created;
  try {
    created = file.OpenIn(folder, name, mode, error);
  } catch (...) {
    // Open ran out of memory, possibly after it had created the file under this fresh name,
    // which nobody else can have taken meanwhile; unlink fails harmlessly if not.
    ForgetOwnFile(fullPath);
    ::unlinkat(in, name, 0);
    throw;
  }
  if (created) {
    const int fault = RecordOwnFile(static_cast<int>(file.m_hFile), fullPath, in, replaces, widest);
    if (fault == 0) return FreshFileOutcome::created;
    file.Abort();
    ForgetOwnFile(fullPath);
    ::unlinkat(in, name, 0);
    CFileException::ThrowOsError(fault, path);
  }
  ForgetOwnFile(fullPath);
  return error->m_lOsError == EEXIST ? FreshFileOutcome::nameTaken : FreshFileOutcome::failed;
}

uint64_t ProcessNumber() { return static_cast<uint64_t>(getpid()); }
