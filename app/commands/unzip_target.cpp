// The target path of an extraction and its containment test.
#include "app/commands/unzip_target.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/commands/missing_folder_exception.h"
#include "app/commands/unsafe_entry_exception.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"

namespace {

bool NamesFolder(const CString& name) {
  const CString last = name.Mid(FindLastSeparator(name) + 1);
  return last.IsEmpty() || last == "." || last == "..";
}

// TRUE when every folder between folder (which ends with a separator) and the last part of target
// is a real folder, not a symbolic link that could lead out of folder. A folder that does not
// exist is refused at once: no file can be made behind it, and the command says which it is.
bool FoldersOnTheWayAreReal(const CString& archivePath, const CString& folder,
                            const CString& target) {
  for (int slash = FindSeparator(target, folder.GetLength()); slash >= 0;
       slash = FindSeparator(target, slash + 1)) {
    const PathKind kind = GetPathKind(target.Left(slash));
    if (kind == PathKind::symbolicLink) return false;
    if (kind == PathKind::missing) {
      const CString inside = target.Mid(folder.GetLength());
      throw new CMissingFolderException(FolderOf(archivePath) + inside, archivePath,
                                        inside.Left(slash - folder.GetLength()));
    }
  }
  return true;
}

// The stored name with each '\' made a '/': archives written on Windows separate folders with
// either, and no file named with a backslash is ever made.
CString WithForwardSlashes(const CString& storedName) {
  std::string name = storedName.str();
  std::replace(name.begin(), name.end(), '\\', '/');
  return CString(std::move(name));
}

}  // namespace

CString EntryPathInside(const CString& archivePath, const CString& folder,
                        const CString& storedName, CUnsafeEntryException::Reason outside) {
  // The refusals name the entry as it is stored.
  const CString name = WithForwardSlashes(storedName);
  if (IsNameMisreadBySystem(name)) {
    throw new CUnsafeEntryException(CUnsafeEntryException::misreadName, archivePath, storedName);
  }
  const CString target = FullPath(folder + name);
  // A name such as "../data" beside a folder data gives the folder itself.
  if (SamePath(target, folder) || SamePath(target, folder.Left(folder.GetLength() - 1))) {
    throw new CUnsafeEntryException(CUnsafeEntryException::folderEntry, archivePath, storedName);
  }
  if (target.GetLength() <= folder.GetLength() || !PathStartsWith(target, folder)) {
    throw new CUnsafeEntryException(outside, archivePath, storedName);
  }
  return target.Mid(folder.GetLength());
}

CString UnzipTargetPath(const CString& archivePath, const CString& storedName) {
  return UnzipTargetPath(archivePath, FolderOf(FullPath(archivePath)), storedName);
}

CString UnzipTargetPath(const CString& archivePath, const CString& folder,
                        const CString& storedName) {
  if (NamesFolder(WithForwardSlashes(storedName))) {
    throw new CUnsafeEntryException(CUnsafeEntryException::folderEntry, archivePath, storedName);
  }
  CString target = folder + EntryPathInside(archivePath, folder, storedName,
                                            CUnsafeEntryException::outsideFolder);
  if (!FoldersOnTheWayAreReal(archivePath, folder, target)) {
    throw new CUnsafeEntryException(CUnsafeEntryException::outsideFolder, archivePath, storedName);
  }
  return target;
}
