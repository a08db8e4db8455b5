// CFolder: a folder held open by the system's handle, so that the files a command makes in it
// are made in that very folder, even when someone who may write the folders on the way swaps
// one of them for a symbolic link after the command looked at it.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/core/narrow_string.h"

class CFolder {
 public:
  // The system's handle, opaque here: a descriptor on POSIX, a folder's HANDLE on Win32.
  using Handle = intptr_t;
  static constexpr Handle hFolderNull = -1;

  CFolder() = default;
  // Closes the folder; raises nothing.
  ~CFolder();
  CFolder(const CFolder&) = delete;
  CFolder& operator=(const CFolder&) = delete;

  // Opens the folder base (empty: the current directory; otherwise it ends with the separator),
  // followed where it is a link as the user named it, and then each folder of below (relative,
  // its parts separated by '/' and ending with '/', or empty) one by one inside the previous
  // one, none of them through a symbolic link or a reparse point. GetPath() is then
  // base + below. Throws CFileException with the path of the folder that fails: bad path when
  // it is missing or not a folder, access denied when a folder below base is a symbolic link
  // (someone swapped it in) or may not be searched, and the system's cause otherwise; bad path
  // also when the full path is too long.
  void Open(const CString& base, const CString& below);
  // Opens each folder of below (relative, parts separated by '/', none of them "." or "..";
  // ending with '/' or empty) one by one inside the open folder parent, as Open does below base,
  // none of them through a symbolic link or a reparse point; with below empty, the parent itself
  // through a handle of its own. Nothing is looked up by the parent's path, so the folder is found
  // in the parent whatever has become of that path. GetPath() is then parent.GetPath() + below.
  // Throws CFileException with the path of the folder that fails, as Open does.
  void OpenBelow(const CFolder& parent, const CString& below);
  // Creates the folder name (one name: not empty, no separator, not "." or "..") inside the open
  // folder parent where nothing stands under that name, with permissions (the low 9 bits on
  // POSIX, narrowed by the umask; Windows gives a new folder its parent's inherited access),
  // and opens it as OpenBelow(parent, name + "/") does. A folder that already stands there is
  // opened as it is. Nothing is looked up by the parent's path, and no link is followed: a
  // symbolic link or reparse point under that name, whatever it leads to, is refused. Answers
  // TRUE when this call created the folder, FALSE when it was there already. Throws
  // CFileException with parent.GetPath() + name + "/": bad path for an unusable name (on
  // Windows also one the system misreads: a device, a stream, a final dot or space) or a file
  // that is not a folder under that name, access denied for a link or a parent that may not be
  // written, the system's cause otherwise (a full disk); then nothing is held.
  bool CreateBelow(const CFolder& parent, const CString& name, uint32_t permissions);

  // Gives the open folder the modification and access time modified (time_t's value; the
  // invalid value (time_t)-1 gives the present) and then the attributes as CFile::SetAttributes
  // gives them to a file: with a Unix mode in the high 16 bits its permission bits (0777 only,
  // less the umask) on POSIX; on Windows the bits of the word but read-only, which Windows does
  // not hold a folder to (Explorer takes it for a folder it customises). Done last, once
  // the folder's files are in place: adding a file changes a folder's time, and a folder that may
  // not be written takes no more files. Throws CFileException with GetPath() when either fails.
  void SetTimeAndAttributes(time_t modified, uint32_t attributes);

  // The folder's path as given to Open, ending with the separator unless empty.
  const CString& GetPath() const { return m_strPath; }
  // The folder's full path, ending with the separator: the names of its files that the table
  // of own files and failures know begin with it.
  const CString& GetFullPath() const { return m_strFullPath; }

  Handle m_hFolder = hFolderNull;

 private:
  // Holds handle, closing the folder held before, under path and fullPath.
  void Hold(Handle handle, CString path, CString fullPath);

  CString m_strPath;
  CString m_strFullPath;
  // The folders from base to the one before this, held as long as this one is: Win32 keeps
  // others from renaming or removing a folder while it is open. POSIX holds none.
  std::vector<Handle> m_hHeldOnTheWay;
};
