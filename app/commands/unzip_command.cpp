// The Unzip command: the first entry is extracted to a temporary file in the archive's folder,
// given its stored time and attributes, checked against its CRC-32, and only then moved over
// the target's name.
#include "app/commands/unzip_command.h"

#include "app/commands/entry_extraction.h"
#include "app/commands/file_folder.h"
#include "app/commands/replacement_file.h"
#include "app/commands/unzip_target.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/open_file.h"
#include "platform/core/path.h"

CString UnzipFirstEntry(const CString& archivePath, CProgressObserver* progress,
                        CReplaceQuestion* question) {
  // The archive's folder is opened once, by the path the user gave: the archive, the entry's
  // folders, the temporary file and the rename are all reached from that handle, so that the
  // file lands in the folder the archive was read from, whatever becomes of the path meanwhile.
  CFolder folder;
  CFile archive;
  OpenFolderOf(folder, archivePath);
  OpenFileInOrThrow(archive, folder, NameOf(archivePath), CFile::modeRead | CFile::shareDenyWrite);
  // The reader opens on the first entry.
  CZipReader reader(archive);
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  const CString entryName = reader.GetEntryName();
  RequireFileContent(info, archivePath, entryName);
  const CString fullTarget = UnzipTargetPath(archivePath, folder.GetFullPath(), entryName);
  // The target lies inside the archive's folder, and is named as the user named that folder.
  // The folders of the stored name are opened from the folder's handle one inside the other, so
  // that a folder swapped for a link after UnzipTargetPath looked at it is not followed.
  const CString inside = fullTarget.Mid(folder.GetFullPath().GetLength());
  CString targetPath = folder.GetPath() + inside;
  CReplacementFile target(folder, inside, targetPath, 0777, question);
  if (progress != nullptr) progress->BeginFile(archivePath, info.uncompressedSize);
  try {
    CopyEntryInto(reader, info, target.File(), progress);
    // The CRC test runs here, before the file takes the target's name.
    reader.Close();
    target.Commit();
  } catch (CException* error) {
    target.Retarget(error);
    throw;
  }
  return targetPath;
}
