// Exclusive creation of one temporary file on POSIX: made with O_EXCL under its own mode 0600,
// recorded in the table of own files before it exists and completed once it does; or, where its
// name may wait, made without one (O_TMPFILE) and recorded as such.
#include "platform/core/fresh_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/posix/own_files.h"
#include "platform/core/temporary_file.h"

namespace {

// The umask of the outermost CNewFileModeSnapshot of this thread, once a file was created under
// it.
struct UmaskSnapshot {
  int holders = 0;
  bool read = false;
  uint32_t umask = 0;
};
thread_local UmaskSnapshot snapshot;

// The permissions the own file starts from: those of a new file (0666 less the umask), narrowed
// by those of the regular file at replaces, a name in folder, and by widest. The file stays the
// process's own, owner and group: in a shared folder the file it replaces may be someone else's,
// planted there to be handed what the command writes.
OwnFile PermissionsOfOwnFile(int folder, const char* replaces, uint32_t widest) {
  OwnFile own;
  own.umask = UmaskForNewFile();
  own.startPermissions = 0666 & ~own.umask & widest;
  struct stat replaced {};
  if (replaces != nullptr && fstatat(folder, replaces, &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode)) {
    own.startPermissions &= replaced.st_mode & 0777;
  }
  own.finalPermissions = own.startPermissions;
  return own;
}

// Completes the record of the file just created at descriptor as the program's own, with the
// permissions of PermissionsOfOwnFile. Answers 0 or the errno.
int RecordOwnFile(int descriptor, const CString& fullPath, int folder, const char* replaces,
                  uint32_t widest) {
  struct stat created {};
  if (fstat(descriptor, &created) != 0) return errno;
  OwnFile own = PermissionsOfOwnFile(folder, replaces, widest);
  own.device = static_cast<uint64_t>(created.st_dev);
  own.inode = static_cast<uint64_t>(created.st_ino);
  UpdateOwnFile(fullPath, own);
  return 0;
}

// An unnamed file is given its name by its descriptor, through /proc/self/fd where linking the
// descriptor itself is not allowed: without /proc it may never get one.
bool CanLinkDescriptors() {
  static const bool possible = ::access("/proc/self/fd", X_OK) == 0;
  return possible;
}

// The errors of a file system, or a kernel, that cannot make a file without a name.
bool RefusesUnnamedFiles(long error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Creates the file without a name in folder, known as name, and records it as the program's own,
// which an interruption need not remove; outcome receives created or failed. Answers FALSE, with
// nothing made, when the folder's file system refuses files without a name.
bool CreateUnnamedFile(const CFolder& folder, const CString& name, CFile& file,
                       const CString& fullPath, const char* replaces, uint32_t widest,
                       CFileException* error, FreshFileOutcome* outcome) {
  const unsigned mode = CFile::modeCreate | CFile::modeCreateNew | CFile::modeCreateUnnamed |
                        CFile::modeCreatePrivate | CFile::modeWrite | CFile::shareExclusive;
  const int in = static_cast<int>(folder.m_hFolder);
  OwnFile own = PermissionsOfOwnFile(in, replaces, widest);
  own.unnamed = true;
  if (!RegisterOwnFile(fullPath, own)) {
    CFileException::ThrowOsError(EMFILE, folder.GetPath() + name);
  }
  bool created;
  try {
    created = file.OpenIn(folder, name, mode, error);
  } catch (...) {
    // A file made before memory ran out has no name: it went with its descriptor.
    ForgetOwnFile(fullPath);
    throw;
  }
  if (created) {
    *outcome = FreshFileOutcome::created;
    return true;
  }
  ForgetOwnFile(fullPath);
  *outcome = FreshFileOutcome::failed;
  return !RefusesUnnamedFiles(error->m_lOsError);
}

}  // namespace

uint32_t UmaskForNewFile() {
  if (snapshot.holders == 0) return ProcessUmask();
  if (!snapshot.read) {
    snapshot.umask = ProcessUmask();
    snapshot.read = true;
  }
  return snapshot.umask;
}

FreshFileOutcome CreateFreshFile(const CFolder& folder, const CString& name, CFile& file,
                                 const char* replaces, uint32_t widest, TemporaryName naming,
                                 CFileException* error) {
  const unsigned mode = CFile::modeCreate | CFile::modeCreateNew | CFile::modeCreatePrivate |
                        CFile::modeWrite | CFile::shareExclusive;
  const int in = static_cast<int>(folder.m_hFolder);
  const CString path = folder.GetPath() + name;
  const CString fullPath = folder.GetFullPath() + name;
  if (fullPath.GetLength() >= PATH_MAX) CFileException::ThrowOsError(ENAMETOOLONG, path);
  FreshFileOutcome outcome = FreshFileOutcome::failed;
  if (naming == TemporaryName::deferred && CanLinkDescriptors() &&
      CreateUnnamedFile(folder, name, file, fullPath, replaces, widest, error, &outcome)) {
    return outcome;
  }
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

CNewFileModeSnapshot::CNewFileModeSnapshot() { ++snapshot.holders; }

CNewFileModeSnapshot::~CNewFileModeSnapshot() {
  if (--snapshot.holders == 0) snapshot.read = false;
}

// getrandom asks the kernel alone. std::random_device first probes the processor for its random
// instructions, and in a virtual machine each probe traps into the host: the costliest step of a
// small zip's own code there.
uint64_t FreshNameSeed() {
  uint64_t entropy = 0;
  if (getrandom(&entropy, sizeof entropy, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof entropy)) {
    entropy = 0;
  }
  return entropy ^ (static_cast<uint64_t>(getpid()) << 32);
}
