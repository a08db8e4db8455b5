// CFile: a file of the file system through the system's handle (a POSIX descriptor, a Win32
// file handle). Every failing operation throws CFileException with the cause, the system's
// error number and the path under which the file was opened.
//
// Small writes are gathered in a buffer and handed to the system in large pieces, so callers
// may write field by field at no cost. A write error found while the buffer is handed on is
// thrown by the operation that hands it on: Write, Flush, Seek, Read, GetLength or Close.
// Small reads are served from a block read ahead in one system call, so reading field by
// field costs little too; a read error is thrown by the Read that needs the bytes. Both
// buffers are a FileBuffer (file_buffer.h), the same over every system's handle.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/core/file_buffer.h"
#include "platform/core/file_exception.h"
#include "platform/core/narrow_string.h"

class CFolder;

// What GetStatus reports and SetStatus applies.
struct CFileStatus {
  time_t m_ctime = 0;  // creation on Windows; status change on POSIX, which keeps no creation
  time_t m_mtime = 0;  // last modification
  time_t m_atime = 0;  // last access
  uint64_t m_size = 0;
  uint32_t m_attribute = 0;  // the DOS attribute word of file_attributes.h
  uint32_t m_mode = 0;       // the Unix file type and permission bits; 0 where there are none
  CString m_szFullName;
};

// What the system says of an open file that changes whenever its content may have: which file
// it is (device and inode on POSIX, volume serial number and file index on Windows), its size,
// and its last-write and change times in the system's finest unit (a status change on POSIX,
// any change of data or attributes on Windows), which no user can set back.
struct CFileVersion {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t written = 0;
  int64_t changed = 0;
  bool operator==(const CFileVersion&) const = default;
};

class CFile : private FileChannel {
 public:
  // Mode words. Access and creation are honoured everywhere; the share flags on Windows only:
  // POSIX has no share modes, so there they are accepted and cannot be enforced.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,          // create; truncate an existing file unless modeNoTruncate
    modeNoTruncate = 0x2000,      // without modeCreate: open an existing file, a missing one fails
    modeCreateNew = 0x10000,      // with modeCreate: fail with access denied when the name exists
    modeCreatePrivate = 0x20000,  // with modeCreate: a created file gets 0600, not 0666
    // With modeCreate and modeCreateNew, and write access: the file is made in the folder
    // without a name there (OpenIn's name is only what the file is known by), and is gone when
    // its last handle closes unless RenameOpenFile gives it a name first. Where the system or
    // the file system cannot make such a file the open fails with the system's "not supported"
    // (Linux: EOPNOTSUPP, or EISDIR or EINVAL from an older file system; Win32 always).
    modeCreateUnnamed = 0x40000,
  };
  // The access part of a mode word: modeRead, modeWrite or modeReadWrite.
  static constexpr unsigned AccessOf(unsigned flags) { return flags & (modeWrite | modeReadWrite); }
  enum SeekPosition { begin = 0, current = 1, end = 2 };
  // The system's handle, opaque here: a descriptor or a Win32 HANDLE, -1 for none on both.
  using Handle = intptr_t;
  static constexpr Handle hFileNull = -1;

  CFile() = default;
  // Closes the file if it is open, handing on buffered bytes; errors are dropped here.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens path with the mode word. On failure answers FALSE and, when error is given, stores
  // the cause, the system's error number and path in it. A folder, and an existing file whose
  // read-only attribute is set when write access or a truncating create is asked for, fail with
  // access denied (for every user, root included); a pipe, a device or a socket opened for
  // reading fails as invalidFile (ENODEV), without waiting for a writer. A created file gets the
  // mode 0666 (0600 with modeCreatePrivate) less the process's umask. A missing file is "not
  // found", a missing folder on the way "bad path". A path that is one of the program's own
  // temporary files (temporary_file.h) is opened only while it still names the file created there:
  // never through a symbolic link, never created anew, and emptied only once it is open. Any other
  // file at that name fails with access denied and is left as it is.
  bool Open(const char* path, unsigned flags, CFileException* error = nullptr);
  // Opens name, a file in the open folder, as Open does the path folder.GetPath() + name, which
  // the file records and failures name; the file is found in that folder whatever has become of
  // the path that led to it. A symbolic link (a reparse point on Windows) at name is never
  // followed: opening one fails with access denied, whoever put it there.
  bool OpenIn(const CFolder& folder, const char* name, unsigned flags,
              CFileException* error = nullptr);
  // Takes over the open file other, which is closed afterwards without its handle being closed:
  // this file, closed first if it was open, then holds other's handle under other's path, at
  // other's position, with other's gathered bytes handed on. Throws CFileException with other's
  // path when handing them on fails; nothing changes then.
  void TakeOver(CFile& other);
  // Opens copy, closed first if it was open, on this open file through a handle of its own under
  // the same path: no name is looked up, so copy holds this very file whatever becomes of its
  // name, and keeps it when this one is closed. Throws CFileException with the path when the
  // system refuses a handle (too many open files).
  void Duplicate(CFile& copy) const;

  // Reads up to count bytes at the position; returns how many were read (0 at the end). A read
  // error throws CFileException; the bytes this Read took before it are lost to the caller,
  // and the position stands behind them, where the next Read goes on.
  unsigned Read(void* buffer, unsigned count);
  // Writes count bytes at the position. A full disk throws diskFull (possibly from a later
  // operation, see above); a file that is not open throws invalidFile.
  void Write(const void* buffer, unsigned count);
  // Moves the position; returns the new position from the start. A position before the start
  // throws badSeek; one past the end is allowed and lengthens the file only when written.
  uint64_t Seek(int64_t offset, SeekPosition from);
  uint64_t SeekToEnd() { return Seek(0, end); }
  uint64_t GetPosition() const;
  // The file's length, after handing buffered bytes on. Asked of a file opened for reading before
  // anything else was done with it, the length its open found when it checked the file.
  uint64_t GetLength() const;
  // Hands buffered bytes to the system.
  void Flush();
  // Hands on buffered bytes and closes the file. Throws if either fails; the file is closed
  // afterwards in every case. Does nothing when the file is not open.
  void Close();
  // Closes without throwing, dropping errors (for clean-up paths).
  void Abort();

  // The full path under which the file was opened; empty while it is not open.
  const CString& GetFilePath() const { return m_strFilePath; }
  // Fills status from the open file; the size counts bytes still in the write buffer. Answers
  // FALSE, with status zeroed, when that fails.
  bool GetStatus(CFileStatus& status) const;

  // Fills version from the open file as the system sees it (bytes still in the write buffer
  // are not counted) and, when status is given, status as GetStatus does, from the same query
  // of the system: both then tell of this very file at one moment, whatever its name leads to
  // by now. Throws CFileException with the path when the query fails.
  void GetVersion(CFileVersion& version, CFileStatus* status = nullptr) const;

  // Gives the open file the status's last-access and last-write times, after handing buffered
  // bytes on so that they cannot change the last-write time again. An invalid time value (-1)
  // leaves that time at the present. Throws CFileException with the path when that fails.
  void SetTimes(const CFileStatus& status);
  // Gives the open file what attributes, a DOS attribute word, means on the system. On POSIX:
  // the permissions PermissionsFor (posix/attribute_word.h) makes of attributes, starting from
  // the file's own permissions; for one of the program's own temporary files, from those it was
  // created to start from, and the result is also what it gets before its rename. On Win32: the
  // attribute bits SystemAttributesFor (win32/attribute_word.h) makes of attributes. Answers
  // FALSE when the file cannot be changed; the system's error (errno, GetLastError) tells why.
  bool SetAttributes(uint32_t attributes);

  // Renames from over to, replacing a file there. When from is one of the program's own
  // temporary files (by its full path), it is renamed only while from still names that file,
  // which is first given its final permissions and, when it replaces a regular file, written
  // out to the disk, so that a crash cannot leave an empty file in place of the old one; after
  // the rename to must name it. Throws CFileException with from when the rename fails, and
  // access denied when from or, after the rename, to names anything else.
  static void Rename(const char* from, const char* to);
  // What a rename does with a file that holds the new name already.
  enum RenameMode {
    replaceExisting,  // the file there is replaced
    keepExisting,     // the rename fails (IsNameTaken), atomically: a file that appears there
                      // at any moment before the rename is never replaced
  };
  // Renames as Rename does, from and to being names in the open folder, whose full path
  // followed by from is the path that the table of own files and failures know. With
  // keepExisting, a file at to makes the rename fail with a CFileException for from whose
  // IsNameTaken() is TRUE, and from stays where it was.
  static void RenameIn(const CFolder& folder, const char* from, const char* to,
                       RenameMode mode = replaceExisting);
  // Renames this open file, named from in the open folder, to to in that folder, replacing a
  // file there, and closes it. One of the program's own temporary files that has no name yet
  // (CreateTemporaryFile's deferred name) is linked under to in one step that fails on a name
  // taken, and takes the name from first only where it is to replace a file at to. The name from
  // must still hold this very file; when it is one of the program's own temporary files (by the
  // full path followed by from) the file first gets its final permissions and, when it replaces a
  // regular file, goes out to the disk, as Rename says. After the rename to names this file, or
  // another that replaced it a moment later (a second command making the same file), which is no
  // failure; this file is then no longer linked anywhere. Throws CFileException with the full path
  // of from when the rename fails, and access denied when from held anything else, or when what the
  // rename moved is not this file (which is then still linked elsewhere, moved aside by someone who
  // may write the folder); the file is closed in every case. With keepExisting, a file at to makes
  // the rename fail as RenameIn says, and from stays where it was.
  void RenameOpenFile(const CFolder& folder, const char* from, const char* to,
                      RenameMode mode = replaceExisting);
  // Removes the file at path. One of the program's own temporary files is removed only while
  // path still names it; a name that holds anything else by now is left alone. One that has no
  // name yet is only forgotten: closing its handles removes it.
  static void Remove(const char* path);
  // Removes as Remove does the file name in the open folder (known by its full path there).
  static void RemoveIn(const CFolder& folder, const char* name);

  Handle m_hFile = hFileNull;

 private:
  // The system's error number for an operation on a file that is not open.
  static const int kNotOpenError;

  // Open's work, name being found in folder (a CFolder handle, or the current directory's),
  // known as path and by fullPath (empty: resolved from path); a symbolic link at name is
  // followed only with followLink.
  bool OpenRelative(intptr_t folder, bool followLink, const char* name, const char* path,
                    CString fullPath, unsigned flags, CFileException* error);
  [[noreturn]] void Fail(int error) const;
  // Takes handle as the open file, under its full path, with empty buffers at position 0.
  void Opened(Handle handle, CString fullPath);
  // Stores the cause, the system's error number and path in error, when it is given.
  static void StoreOpenFailure(CFileException* error, long errorNumber, const char* path);
  // Hands the buffer's gathered bytes on; const so that GetLength can hand them on too.
  void HandOn() const { m_buffer.HandOn(*this); }

  // The raw calls of the system's handle, which m_buffer stands in front of.
  void WriteAll(const char* bytes, size_t count) const override;
  void WriteWhatGoes(const char* bytes, size_t count) const noexcept override;
  size_t ReadOnce(char* bytes, size_t count) const override;
  void MoveBack(size_t count) const override;
  // Moves the system's position as Seek does and answers the new one. A position before the
  // start throws badSeek.
  uint64_t SeekSystem(int64_t offset, SeekPosition from);
  // Closes the system's handle; answers 0 or the system's error number.
  int CloseSystem() const noexcept;

  CString m_strFilePath;
  // What a reader's open found the file's length to be, until the file is read, written or its
  // position moved; kNoLength when nothing is known.
  static constexpr uint64_t kNoLength = UINT64_MAX;
  uint64_t m_openedLength = kNoLength;
  // Mutable for the const operations that hand gathered bytes on first.
  mutable FileBuffer m_buffer;
};
