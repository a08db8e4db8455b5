// CFile over POSIX descriptors: the raw calls behind its FileBuffer, and the file system's
// own operations.
#include "platform/core/file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/core/fault_injection.h"
#include "platform/core/file_attributes.h"
#include "platform/core/folder.h"
#include "platform/core/path.h"
#include "platform/core/posix/attribute_word.h"
#include "platform/core/posix/file_time.h"
#include "platform/core/posix/own_files.h"

namespace {

// A writer's truncating create empties the file after opening it, and only when it holds
// data. Truncating an empty file with O_TRUNC is not free: ext4 then writes the file's new
// data out at its close, as it does for a file that replaced another's data (bench/RESULTS.md
// has the cost).
bool TruncatesAfterOpening(unsigned mode) {
  return (mode & CFile::modeCreate) != 0 && (mode & CFile::modeCreateNew) == 0 &&
         (mode & CFile::modeNoTruncate) == 0 && CFile::AccessOf(mode) != CFile::modeRead;
}

int OpenFlagsFor(unsigned mode) {
  int flags = O_CLOEXEC;
  switch (CFile::AccessOf(mode)) {
    case CFile::modeWrite:
      flags |= O_WRONLY;
      break;
    case CFile::modeReadWrite:
      flags |= O_RDWR;
      break;
    default:
      // A pipe without a writer would hold the open forever; for a regular file the flag
      // changes nothing, and anything else is refused once open.
      flags |= O_RDONLY | O_NONBLOCK;
      break;
  }
  if ((mode & CFile::modeCreate) != 0) {
    flags |= O_CREAT;
    if ((mode & CFile::modeCreateNew) != 0) {
      flags |= O_EXCL;
    } else if ((mode & CFile::modeNoTruncate) == 0 && !TruncatesAfterOpening(mode)) {
      flags |= O_TRUNC;
    }
  }
  return flags;
}

// One of the program's own files is opened where it stands: never created again, never emptied
// before it is known to be ours, never reached through a symbolic link.
int OwnFileFlagsFor(unsigned mode) {
  return (OpenFlagsFor(mode) & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW;
}

// TRUE when descriptor is open on the file recorded as own; mode receives its mode.
bool HoldsOwnFile(int descriptor, const OwnFile& own, mode_t* mode = nullptr) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return false;
  if (mode != nullptr) *mode = status.st_mode;
  return S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_dev) == own.device &&
         static_cast<uint64_t>(status.st_ino) == own.inode;
}

// TRUE when name in folder itself, not followed, is the file recorded as own.
bool NamesOwnFile(int folder, const char* name, const OwnFile& own) {
  struct stat status {};
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
         static_cast<uint64_t>(status.st_dev) == own.device &&
         static_cast<uint64_t>(status.st_ino) == own.inode;
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// TRUE when name in folder itself, not followed, is the file whose status held is.
bool NamesFile(int folder, const char* name, const struct stat& held) {
  struct stat status {};
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(status, held);
}

// An open of an own file's name that meets a link or another file is refused as the name not
// being ours to use.
int OwnFileOpenError(int error) { return error == ELOOP ? EACCES : error; }

// Readies the own file open at descriptor, whose status held is, for its rename over to in
// folder as mode says: when it replaces a regular file its data goes to the disk first, so that
// a crash cannot leave an empty file in place of the old one (a rename that keeps an existing
// file replaces none); then it gets its final permissions. Answers 0 or the errno.
int ReadyOwnFileForRename(int descriptor, const struct stat& held, int folder, const char* to,
                          const OwnFile& own, CFile::RenameMode mode) {
  if (!S_ISREG(held.st_mode) || static_cast<uint64_t>(held.st_dev) != own.device ||
      static_cast<uint64_t>(held.st_ino) != own.inode) {
    return EACCES;
  }
  struct stat replaced {};
  if (mode != CFile::keepExisting && fstatat(folder, to, &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode) && fdatasync(descriptor) != 0) {
    return errno;
  }
  if ((held.st_mode & 07777) != own.finalPermissions &&
      fchmod(descriptor, static_cast<mode_t>(own.finalPermissions)) != 0) {
    return errno;
  }
  return 0;
}

// Renames from to to, both in folder, unless to holds a file: answers 0 or the errno, EEXIST
// for a name taken. The check and the rename are one step of the kernel's; a file system that
// cannot do that step gets the same promise from a hard link, which never replaces a name.
int RenameWithoutReplacing(int folder, const char* from, const char* to) {
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(folder, from, folder, to, 0) != 0) return errno;
  return ::unlinkat(folder, from, 0) == 0 ? 0 : errno;
}

// Renames from to to, both in folder, as mode says: answers 0 or the errno.
int RenameAs(CFile::RenameMode mode, int folder, const char* from, const char* to) {
  if (mode == CFile::keepExisting) return RenameWithoutReplacing(folder, from, to);
  return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

// Creates a file without a name in folder for the access of mode (write access, or there is none
// to give it a name by), with the permissions created: the descriptor, or -1 with errno set.
int OpenUnnamed(int folder, unsigned mode, mode_t created) {
#ifdef O_TMPFILE
  if (CFile::AccessOf(mode) != CFile::modeRead && (mode & CFile::modeCreate) != 0 &&
      (mode & CFile::modeCreateNew) != 0) {
    const int access = CFile::AccessOf(mode) == CFile::modeWrite ? O_WRONLY : O_RDWR;
    return ::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, created);
  }
#endif
  (void)folder;
  (void)mode;
  (void)created;
  errno = EOPNOTSUPP;
  return -1;
}

// Set once linking a descriptor itself (AT_EMPTY_PATH, which needs CAP_DAC_READ_SEARCH) was
// refused and its magic link in /proc/self/fd did the same: from then on that link is taken first.
std::atomic<bool> linkThroughProc{false};

// Gives the file open at descriptor the name name in folder, never replacing a name taken
// (EEXIST), whatever stands there, a link included, which is not followed. Answers 0 or the
// errno.
int LinkDescriptor(int descriptor, int folder, const char* name) {
  if (!linkThroughProc.load(std::memory_order_relaxed)) {
    if (::linkat(descriptor, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
  }
  // The program's own descriptor, which leads to the open file whatever its names.
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", descriptor);
  if (::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) != 0) return errno;
  linkThroughProc.store(true, std::memory_order_relaxed);
  return 0;
}

int RenameHeldStatus(int descriptor, const struct stat& held, int folder, const char* from,
                     const char* to, const char* fromPath, const OwnFile* own,
                     CFile::RenameMode mode);

// Gives the own file without a name open at descriptor, recorded as own for fromPath (from in
// folder), its final permissions and links it under to: in one step that refuses a name taken
// (EEXIST), which replaces nothing and so needs no flush; only where a file at to is to be
// replaced, the file takes the name from first and is renamed over to as a named own file is.
// Answers 0 or the errno.
int PlaceUnnamedFile(int descriptor, int folder, const char* from, const char* to,
                     const char* fromPath, OwnFile own, CFile::RenameMode mode) {
  if (fchmod(descriptor, static_cast<mode_t>(own.finalPermissions)) != 0) return errno;
  int fault = InjectedFileFault(FileOperation::link, fromPath);
  if (fault == 0) fault = LinkDescriptor(descriptor, folder, to);
  if (fault == 0) {
    ForgetOwnFile(fromPath);
    return 0;
  }
  if (fault != EEXIST || mode == CFile::keepExisting) return fault;
  // Recorded as a named file before it has the name, so that an interruption from then on
  // removes it; known again as unnamed when it does not get the name.
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return errno;
  own.device = static_cast<uint64_t>(held.st_dev);
  own.inode = static_cast<uint64_t>(held.st_ino);
  own.unnamed = false;
  UpdateOwnFile(fromPath, own);
  fault = InjectedFileFault(FileOperation::link, fromPath);
  if (fault == 0) fault = LinkDescriptor(descriptor, folder, from);
  if (fault != 0) {
    own.unnamed = true;
    UpdateOwnFile(fromPath, own);
    return fault;
  }
  return RenameHeldStatus(descriptor, held, folder, from, to, fromPath, &own, mode);
}

// Renames from to to as mode says, both in folder, from being the named file open at descriptor
// whose status held is, and fromPath its full path; own tells whether the table of own files
// knows it, and what. The checks go by what the descriptor holds, never by a name alone. Answers
// 0 or the errno.
int RenameHeldStatus(int descriptor, const struct stat& held, int folder, const char* from,
                     const char* to, const char* fromPath, const OwnFile* own,
                     CFile::RenameMode mode) {
  int fault = own != nullptr ? InjectedFileFault(FileOperation::sync, fromPath) : 0;
  if (fault == 0 && !NamesFile(folder, from, held)) fault = EACCES;
  if (fault == 0 && own != nullptr) {
    fault = ReadyOwnFileForRename(descriptor, held, folder, to, *own, mode);
  }
  if (fault == 0) fault = InjectedFileFault(FileOperation::rename, fromPath);
  if (fault == 0) fault = RenameAs(mode, folder, from, to);
  if (fault != 0) return fault;
  // The name from is free now, and no longer ours to remove.
  if (own != nullptr) ForgetOwnFile(fromPath);
  if (NamesFile(folder, to, held)) return 0;
  // Another command that makes the same file may have renamed its own over ours a moment later:
  // ours is then linked nowhere. Ours still linked somewhere means that someone moved it aside
  // before the rename, which then moved what they put under its name.
  struct stat now {};
  if (fstat(descriptor, &now) != 0) return errno;
  return now.st_nlink == 0 ? 0 : EACCES;
}

// Renames from to to as mode says, both in folder, from being the file open at descriptor and
// fromPath its full path, which the table of own files knows; one without a name yet is linked
// there. Answers 0 or the errno.
int RenameHeldFile(int descriptor, int folder, const char* from, const char* to,
                   const char* fromPath, CFile::RenameMode mode) {
  OwnFile own;
  const bool ownFile = FindOwnFile(fromPath, &own);
  if (ownFile && own.unnamed) {
    return PlaceUnnamedFile(descriptor, folder, from, to, fromPath, own, mode);
  }
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return errno;
  return RenameHeldStatus(descriptor, held, folder, from, to, fromPath, ownFile ? &own : nullptr,
                          mode);
}

// Empties the regular file open at descriptor if it holds data; answers 0 or the errno.
int TruncateIfNotEmpty(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode) || status.st_size == 0) return 0;
  return ftruncate(descriptor, 0) == 0 ? 0 : errno;
}

// The read-only attribute protects a file from writers whoever they are, as it does on the
// platforms the archive format comes from; POSIX alone would let root write through it.
bool IsReadOnlyFile(int folder, const char* name) {
  struct stat status {};
  return fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode) &&
         (AttributesFromMode(status.st_mode) & kFileAttributeReadOnly) != 0;
}

int Descriptor(CFile::Handle handle) { return static_cast<int>(handle); }

// Renames from to to, both in folder, as mode says; fromPath is from's full path. One of the
// program's own files is renamed through a descriptor opened on its name without following a
// link.
void RenameRelative(int folder, const char* from, const char* to, const char* fromPath,
                    CFile::RenameMode mode) {
  OwnFile own;
  int fault = 0;
  if (FindOwnFile(fromPath, &own)) {
    const int descriptor = ::openat(folder, from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    fault = descriptor < 0 ? OwnFileOpenError(errno)
                           : RenameHeldFile(descriptor, folder, from, to, fromPath, mode);
    if (descriptor >= 0) ::close(descriptor);
  } else {
    fault = InjectedFileFault(FileOperation::rename, fromPath);
    if (fault == 0) fault = RenameAs(mode, folder, from, to);
  }
  if (fault != 0) CFileException::ThrowOsError(fault, fromPath);
}

// Writes folder's full path followed by name into path without allocating, since a file must
// be removable when memory has run out. FALSE when the path does not fit.
bool JoinFullPath(const CFolder& folder, const char* name, char (&path)[PATH_MAX]) {
  const int length = std::snprintf(path, sizeof path, "%s%s",
                                   static_cast<const char*>(folder.GetFullPath()), name);
  return length >= 0 && length < PATH_MAX;
}

// Removes name in folder; path is its full path.
void RemoveRelative(int folder, const char* name, const char* path) {
  int fault = InjectedFileFault(FileOperation::remove, path);
  OwnFile own;
  if (fault == 0 && FindOwnFile(path, &own)) {
    ForgetOwnFile(path);
    if (own.unnamed || !NamesOwnFile(folder, name, own)) return;
  }
  if (fault == 0 && ::unlinkat(folder, name, 0) != 0) fault = errno;
  if (fault != 0) CFileException::ThrowOsError(fault, path);
}

}  // namespace

bool CFile::Open(const char* path, unsigned flags, CFileException* error) {
  return OpenRelative(AT_FDCWD, true, path, path, CString(), flags, error);
}

bool CFile::OpenIn(const CFolder& folder, const char* name, unsigned flags, CFileException* error) {
  const CString path = folder.GetPath() + name;
  // No name at all is the folder itself, which a reader is refused as a folder.
  return OpenRelative(folder.m_hFolder, false, *name == '\0' ? "." : name, path,
                      folder.GetFullPath() + name, flags, error);
}

bool CFile::OpenRelative(intptr_t folder, bool followLink, const char* name, const char* path,
                         CString fullPath, unsigned flags, CFileException* error) {
  Abort();
  const bool unnamed = (flags & modeCreateUnnamed) != 0;
  int fault = InjectedFileFault(unnamed ? FileOperation::createUnnamed : FileOperation::open, path);
  // A create that truncates changes the file as much as a write does, whatever the access.
  const bool changes =
      AccessOf(flags) != modeRead || ((flags & modeCreate) != 0 && (flags & modeNoTruncate) == 0);
  // An exclusive create fails on every existing name by itself: no attribute needs asking.
  const bool exclusive = (flags & modeCreate) != 0 && (flags & modeCreateNew) != 0;
  // The full path is found before anything is opened: memory that runs out here then leaves
  // no descriptor open and no created file behind.
  if (fault == 0 && fullPath.IsEmpty() && !TryFullPath(path, fullPath)) fault = ENAMETOOLONG;
  if (fault == 0 && fullPath.GetLength() >= PATH_MAX) fault = ENAMETOOLONG;
  OwnFile own;
  const bool ownFile = fault == 0 && !exclusive && FindOwnFile(fullPath, &own);
  const int in = static_cast<int>(folder);
  if (fault == 0 && changes && !exclusive && !ownFile && IsReadOnlyFile(in, name)) fault = EACCES;
  int descriptor = hFileNull;
  if (fault == 0) {
    const mode_t created = (flags & modeCreatePrivate) != 0 ? 0600 : 0666;
    const int system =
        (ownFile ? OwnFileFlagsFor(flags) : OpenFlagsFor(flags)) | (followLink ? 0 : O_NOFOLLOW);
    descriptor = unnamed ? OpenUnnamed(in, flags, created) : ::openat(in, name, system, created);
    if (descriptor < 0) fault = ownFile ? OwnFileOpenError(errno) : errno;
    // A socket cannot be opened at all (ENXIO): it is refused as every other non-file is.
    if (fault == ENXIO && AccessOf(flags) == modeRead) fault = ENODEV;
  }
  if (fault == 0 && ownFile && !HoldsOwnFile(descriptor, own)) fault = EACCES;
  if (fault == 0 && TruncatesAfterOpening(flags)) fault = TruncateIfNotEmpty(descriptor);
  // The system refuses a folder to every open that writes (EISDIR); only a reader can get one.
  // A pipe, a device or a socket is no file to read to its end: reading one could block or
  // never end.
  uint64_t length = kNoLength;
  if (fault == 0 && AccessOf(flags) == modeRead) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
      fault = errno;
    } else if (S_ISDIR(status.st_mode)) {
      fault = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
      fault = ENODEV;
    }
    length = static_cast<uint64_t>(status.st_size);
  }
  if (fault != 0) {
    if (descriptor >= 0) ::close(descriptor);
    StoreOpenFailure(error, fault, path);
    // A link where none may be followed is refused, never taken for a bad path.
    if (error != nullptr && !followLink && fault == ELOOP)
      error->m_cause = CFileException::accessDenied;
    return false;
  }
  Opened(descriptor, std::move(fullPath));
  m_openedLength = length;
  return true;
}

const int CFile::kNotOpenError = EBADF;

void CFile::WriteAll(const char* bytes, size_t count) const {
  while (count > 0) {
    int fault = InjectedFileFault(FileOperation::write, m_strFilePath);
    ssize_t written = -1;
    if (fault == 0) {
      written = ::write(Descriptor(m_hFile), bytes, count);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) fault = errno;
      if (written == 0) fault = ENOSPC;  // a write that stores nothing means the disk is full
    }
    if (fault != 0) Fail(fault);
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}

void CFile::WriteWhatGoes(const char* bytes, size_t count) const noexcept {
  while (count > 0) {
    const ssize_t written = ::write(Descriptor(m_hFile), bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}

size_t CFile::ReadOnce(char* bytes, size_t count) const {
  ssize_t got = -1;
  do {
    got = ::read(Descriptor(m_hFile), bytes, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(errno);
  return static_cast<size_t>(got);
}

void CFile::MoveBack(size_t count) const {
  if (::lseek(Descriptor(m_hFile), -static_cast<off_t>(count), SEEK_CUR) < 0) Fail(errno);
}

uint64_t CFile::SeekSystem(int64_t offset, SeekPosition from) {
  const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(Descriptor(m_hFile), static_cast<off_t>(offset), whence);
  if (result < 0 && errno == EINVAL) {
    // lseek's EINVAL means a position before the start, not a bad path as elsewhere.
    throw new CFileException(CFileException::badSeek, EINVAL, m_strFilePath);
  }
  if (result < 0) Fail(errno);
  return static_cast<uint64_t>(result);
}

uint64_t CFile::GetLength() const {
  HandOn();
  const int fault = InjectedFileFault(FileOperation::length, m_strFilePath);
  if (fault != 0) Fail(fault);
  if (m_openedLength != kNoLength) return m_openedLength;
  struct stat status {};
  if (fstat(Descriptor(m_hFile), &status) != 0) Fail(errno);
  return static_cast<uint64_t>(status.st_size);
}

int CFile::CloseSystem() const noexcept { return ::close(Descriptor(m_hFile)) == 0 ? 0 : errno; }

void CFile::SetTimes(const CFileStatus& status) {
  HandOn();
  int fault = InjectedFileFault(FileOperation::setStatus, m_strFilePath);
  const struct timespec times[2] = {TimespecFor(status.m_atime), TimespecFor(status.m_mtime)};
  if (fault == 0 && futimens(Descriptor(m_hFile), times) != 0) fault = errno;
  if (fault != 0) Fail(fault);
}

bool CFile::SetAttributes(uint32_t attributes) {
  const int fault = InjectedFileFault(FileOperation::setStatus, m_strFilePath);
  if (fault != 0) {
    errno = fault;
    return false;
  }
  OwnFile own;
  if (FindOwnFile(m_strFilePath, &own)) {
    // An own file keeps its private mode until its rename gives it these, which start from
    // what was recorded: its own mode is not needed.
    own.finalPermissions = PermissionsFor(attributes, own.startPermissions, own.umask);
    UpdateOwnFile(m_strFilePath, own);
    return true;
  }
  struct stat status {};
  if (fstat(Descriptor(m_hFile), &status) != 0) return false;
  const mode_t permissions =
      static_cast<mode_t>(PermissionsFor(attributes, status.st_mode, ProcessUmask()));
  // A file that has the permissions already is left alone: no failure on a file that may not
  // be changed but needs no change.
  if ((status.st_mode & 07777) == permissions) return true;
  return fchmod(Descriptor(m_hFile), permissions) == 0;
}

void CFile::Rename(const char* from, const char* to) {
  RenameRelative(AT_FDCWD, from, to, from, replaceExisting);
}

void CFile::RenameIn(const CFolder& folder, const char* from, const char* to, RenameMode mode) {
  char fromPath[PATH_MAX];
  if (!JoinFullPath(folder, from, fromPath)) {
    CFileException::ThrowOsError(ENAMETOOLONG, folder.GetPath() + from);
  }
  RenameRelative(static_cast<int>(folder.m_hFolder), from, to, fromPath, mode);
}

void CFile::RenameOpenFile(const CFolder& folder, const char* from, const char* to,
                           RenameMode mode) {
  char fromPath[PATH_MAX];
  try {
    if (!JoinFullPath(folder, from, fromPath)) {
      CFileException::ThrowOsError(ENAMETOOLONG, folder.GetPath() + from);
    }
    HandOn();
  } catch (...) {
    Abort();
    throw;
  }
  const int fault = RenameHeldFile(Descriptor(m_hFile), static_cast<int>(folder.m_hFolder), from,
                                   to, fromPath, mode);
  Abort();
  if (fault != 0) CFileException::ThrowOsError(fault, fromPath);
}

void CFile::Remove(const char* path) { RemoveRelative(AT_FDCWD, path, path); }

void CFile::RemoveIn(const CFolder& folder, const char* name) {
  char path[PATH_MAX];
  if (!JoinFullPath(folder, name, path)) {
    CFileException::ThrowOsError(ENAMETOOLONG, folder.GetPath() + name);
  }
  RemoveRelative(static_cast<int>(folder.m_hFolder), name, path);
}
