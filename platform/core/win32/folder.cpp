// CFolder on Win32: a chain of folder handles, each folder opened inside the one before it and
// held, without sharing the right to rename or remove it, until the CFolder closes. Names in
// the folder are reached through its handle (platform/win32/names_below.h), never through its path
// again.
#include "platform/core/folder.h"

#include <cstdio>
#include <utility>

#include "platform/core/calendar_time.h"
#include "platform/core/fault_injection.h"
#include "platform/core/file.h"
#include "platform/core/file_exception.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/core/win32/attribute_word.h"
#include "platform/core/win32/file_time.h"
#include "platform/core/win32/own_files.h"
#include "platform/win32/names_below.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// Enough to look up and make names inside the folder; others may read and write it, and may
// neither rename nor remove it while it is held.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ULONG kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE SystemHandle(CFolder::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// Closes the handles it holds when a step fails on the way, memory included.
class HeldChain {
 public:
  HeldChain() = default;
  HeldChain(const HeldChain&) = delete;
  HeldChain& operator=(const HeldChain&) = delete;
  ~HeldChain() {
    for (const CFolder::Handle handle : m_handles) CloseHandle(SystemHandle(handle));
  }
  // Takes handle; the vector's room is made first, so that the handle is never lost.
  void Add(HANDLE handle) {
    try {
      m_handles.reserve(m_handles.size() + 1);
    } catch (...) {
      CloseHandle(handle);
      throw;
    }
    m_handles.push_back(reinterpret_cast<CFolder::Handle>(handle));
  }
  HANDLE Last() const { return SystemHandle(m_handles.back()); }
  std::vector<CFolder::Handle> Release() { return std::exchange(m_handles, {}); }

 private:
  std::vector<CFolder::Handle> m_handles;
};

// Takes the innermost folder's handle, the last of a chain's, out of handles; the others are
// the folders on the way to it.
CFolder::Handle TakeInnermost(std::vector<CFolder::Handle>& handles) {
  const CFolder::Handle innermost = handles.back();
  handles.pop_back();
  return innermost;
}

// A folder's full path as CFolder keeps it, ending with the separator.
CString WithFinalSeparator(CString fullPath) {
  if (!IsPathSeparator(fullPath.GetAt(fullPath.GetLength() - 1))) fullPath += "\\";
  return fullPath;
}

[[noreturn]] void ThrowFolderError(DWORD error, const CString& path) {
  // A missing folder, or a file where a folder should be, makes a path that leads nowhere.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
    throw new CFileException(CFileException::badPath, static_cast<long>(error), path);
  }
  CFileException::ThrowOsError(static_cast<long>(error), path);
}

// Opens base, links followed as the user named it.
DWORD OpenBase(const CString& base, HANDLE* handle) {
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  *handle = CreateFileW(SystemPath(base.IsEmpty() ? "." : static_cast<const char*>(base)).c_str(),
                        kFolderAccess, kFolderShare, &security, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (*handle == INVALID_HANDLE_VALUE) return GetLastError();
  FileIdentity identity;
  if (IdentityOf(*handle, &identity) && (identity.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 0;
  }
  CloseHandle(std::exchange(*handle, INVALID_HANDLE_VALUE));
  return ERROR_DIRECTORY;
}

// Opens the folder name inside folder, itself where it is a reparse point, which is then
// refused: not there when the command looked at the folders, someone else's, not ours to follow.
DWORD OpenFolderBelow(HANDLE folder, const std::wstring& name, HANDLE* handle) {
  DWORD fault =
      OpenBelow(folder, name, kFolderAccess, kFolderShare, FILE_OPEN, FILE_DIRECTORY_FILE, handle);
  if (fault != 0) return fault;
  FileIdentity identity;
  DWORD attributes = 0;
  // The handle tells a reparse point on Windows; Wine tells a link to a folder only in the
  // record of the name.
  if (!IdentityOf(*handle, &identity)) {
    fault = GetLastError();
  } else if ((identity.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
             (AttributesBelow(folder, name, &attributes) == 0 &&
              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
    fault = ERROR_CANT_ACCESS_FILE;
  }
  if (fault != 0) CloseHandle(std::exchange(*handle, INVALID_HANDLE_VALUE));
  return fault;
}

// A handle of the parent's own folder, the first of a chain below it: never its path.
void HoldParent(HeldChain& chain, const CFolder& parent) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), SystemHandle(parent.m_hFolder), GetCurrentProcess(),
                       &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    ThrowFolderError(GetLastError(), parent.GetPath());
  }
  chain.Add(handle);
}

// Makes the folder name inside folder, or opens the one that stands there: answers 0 with the
// handle and *created, or the Win32 error (ERROR_CANT_ACCESS_FILE for a reparse point).
DWORD CreateFolderBelow(HANDLE folder, const std::wstring& name, const CString& path,
                        HANDLE* handle, bool* created) {
  *created = false;
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::createFolder, path));
  if (fault != 0) return fault;
  // FILE_CREATE makes a folder only where nothing at all stands under the name: a link or a
  // junction there, whatever it leads to, is a name taken, never a way through.
  fault = OpenBelow(folder, name, kFolderAccess, kFolderShare, FILE_CREATE, FILE_DIRECTORY_FILE,
                    handle);
  if (fault == 0) {
    *created = true;
  } else if (fault != ERROR_ALREADY_EXISTS) {
    return fault;
  }
  // Someone may rename the folder just made, which the handle keeps hold of, and put a link in
  // its place; whatever stands there then is not what the handle holds.
  fault = static_cast<DWORD>(InjectedFileFault(FileOperation::open, path));
  if (fault != 0 || *created) {
    if (fault != 0 && *created) CloseHandle(std::exchange(*handle, INVALID_HANDLE_VALUE));
    return fault;
  }
  fault = OpenFolderBelow(folder, name, handle);
  // A name that is taken and yet leads nowhere is a link whose target is gone (Wine does not
  // even list one), or went as it was looked at: nothing of ours either way.
  if (fault == ERROR_FILE_NOT_FOUND || fault == ERROR_PATH_NOT_FOUND)
    fault = ERROR_CANT_ACCESS_FILE;
  return fault;
}

// Opens each folder of below inside the last one chain holds, start being that one's path, and
// adds it to chain; answers start + below.
CString OpenEachBelow(HeldChain& chain, const CString& start, const CString& below) {
  CString path = start;
  // Each pass opens one more folder of below inside the last one held, whose path path is then.
  for (int begin = 0; begin < below.GetLength();) {
    int end = begin;
    while (end < below.GetLength() && !IsPathSeparator(below.GetAt(end))) ++end;
    const CString name = below.Left(end).Mid(begin);
    // The separator stays as below has it, so that the path is start + below.
    path += below.Left(end + 1).Mid(begin);
    begin = end + 1;
    if (name.IsEmpty()) continue;
    DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::open, path));
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (fault == 0) fault = OpenFolderBelow(chain.Last(), WideFromUtf8(name), &handle);
    if (fault == ERROR_CANT_ACCESS_FILE) {
      throw new CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path);
    }
    if (fault != 0) ThrowFolderError(fault, path);
    chain.Add(handle);
  }
  return path;
}

}  // namespace

CFolder::~CFolder() {
  if (m_hFolder != hFolderNull) CloseHandle(SystemHandle(m_hFolder));
  for (const Handle handle : m_hHeldOnTheWay) CloseHandle(SystemHandle(handle));
}

void CFolder::Open(const CString& base, const CString& below) {
  HeldChain chain;
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::open, base));
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (fault == 0) fault = OpenBase(base, &handle);
  if (fault != 0) ThrowFolderError(fault, base);
  chain.Add(handle);
  CString path = OpenEachBelow(chain, base, below);
  CString fullPath = FullPath(path.IsEmpty() ? "." : static_cast<const char*>(path));
  // The folders on the way stay held as long as the last one is.
  std::vector<Handle> onTheWay = chain.Release();
  Hold(TakeInnermost(onTheWay), std::move(path), WithFinalSeparator(std::move(fullPath)));
  m_hHeldOnTheWay = std::move(onTheWay);
}

void CFolder::OpenBelow(const CFolder& parent, const CString& below) {
  HeldChain chain;
  HoldParent(chain, parent);
  CString path = OpenEachBelow(chain, parent.GetPath(), below);
  CString fullPath = parent.GetFullPath() + path.Mid(parent.GetPath().GetLength());
  std::vector<Handle> onTheWay = chain.Release();
  Hold(TakeInnermost(onTheWay), std::move(path), WithFinalSeparator(std::move(fullPath)));
  m_hHeldOnTheWay = std::move(onTheWay);
}

bool CFolder::CreateBelow(const CFolder& parent, const CString& name, uint32_t /*permissions*/) {
  CString path = parent.GetPath() + name + "/";
  // One name, and one that Windows takes as it stands: the native call would make "CON",
  // "a:b" or "x." as they are, names no other program could reach as such.
  if (name.IsEmpty() || name == "." || name == ".." || FindSeparator(name, 0) >= 0 ||
      IsNameMisreadBySystem(name)) {
    throw new CFileException(CFileException::badPath, ERROR_INVALID_NAME, path);
  }
  HeldChain chain;
  HoldParent(chain, parent);
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool created = false;
  const DWORD fault = CreateFolderBelow(chain.Last(), WideFromUtf8(name), path, &handle, &created);
  if (fault == ERROR_CANT_ACCESS_FILE) {
    throw new CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path);
  }
  if (fault != 0) ThrowFolderError(fault, path);
  chain.Add(handle);
  CString fullPath = parent.GetFullPath() + name + "/";
  std::vector<Handle> onTheWay = chain.Release();
  Hold(TakeInnermost(onTheWay), std::move(path), std::move(fullPath));
  m_hHeldOnTheWay = std::move(onTheWay);
  return created;
}

void CFolder::SetTimeAndAttributes(time_t modified, uint32_t attributes) {
  DWORD fault = static_cast<DWORD>(InjectedFileFault(FileOperation::setStatus, m_strPath));
  // The handle held may only look inside; a second one to the very folder, never to its name,
  // may change its times and attributes.
  HANDLE folder = INVALID_HANDLE_VALUE;
  if (fault == 0) {
    folder = ReOpenFile(SystemHandle(m_hFolder), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                        kFolderShare, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (folder == INVALID_HANDLE_VALUE) fault = GetLastError();
  }
  if (fault == 0) {
    const FILETIME written = FileTimeFromTime(modified, CurrentTime());
    if (!SetFileTime(folder, nullptr, &written, &written)) fault = GetLastError();
  }
  FileIdentity identity;
  if (fault == 0 && !IdentityOf(folder, &identity)) fault = GetLastError();
  // Windows holds no folder to its read-only bit (Explorer reads it as a folder it customises),
  // so a folder never gets one: its files stay as writable as they were made.
  DWORD word = SystemAttributesFor(attributes) & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (word == 0) word = FILE_ATTRIBUTE_NORMAL;
  // A folder that has the word already is left alone.
  if (fault == 0 && (identity.attributes & (kSettableAttributes | FILE_ATTRIBUTE_NORMAL)) != word) {
    fault = GiveAttributeWord(folder, word);
  }
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (fault != 0) CFileException::ThrowOsError(static_cast<long>(fault), m_strPath);
}

void CFolder::Hold(Handle handle, CString path, CString fullPath) {
  if (m_hFolder != hFolderNull) CloseHandle(SystemHandle(m_hFolder));
  for (const Handle old : m_hHeldOnTheWay) CloseHandle(SystemHandle(old));
  m_hHeldOnTheWay.clear();
  m_hFolder = handle;
  m_strPath = std::move(path);
  m_strFullPath = std::move(fullPath);
}
