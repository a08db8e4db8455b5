// The Unzip command: the first entry is extracted to a temporary file in the archive's folder,
// given its stored time and attributes, checked against its CRC-32, and only then moved over
// the target's name.
#include "app/commands/unzip_command.h"

#include <algorithm>
#include <memory>
#include <new>

#include "app/commands/file_folder.h"
#include "app/commands/replacement_file.h"
#include "app/commands/unsafe_entry_exception.h"
#include "app/commands/unzip_target.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/open_file.h"
#include "platform/core/path.h"

namespace {

// TRUE when a Unix host made the entry from a symbolic link: the type bits of its mode say so.
bool IsSymbolicLink(const ZipEntryInfo& info) {
  return (info.versionMadeBy >> 8) == zip_format::kHostUnix &&
         ((info.externalAttr >> 16) & zip_format::kUnixFileTypeBits) ==
             zip_format::kUnixSymbolicLink;
}

void Extract(CZipReader& reader, const ZipEntryInfo& info, CReplacementFile& target,
             CProgressObserver* progress) {
  reader.OpenEntry();
  // Pieces this large, or the whole of a smaller entry, are inflated straight into the buffer
  // and go from there to the file without a copy into its write buffer.
  const uint32_t bufferSize = static_cast<uint32_t>(std::max<uint64_t>(
      1, std::min<uint64_t>(info.uncompressedSize, CZipReader::kDirectReadSize)));
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) ThrowMemoryException();
  // A call that delivers less than the buffer is the entry's end; an entry whose size is a
  // multiple of the buffer ends with a call that delivers 0.
  int32_t count;
  uint64_t done = 0;
  do {
    count = reader.ReadEntryData(buffer.get(), bufferSize);
    if (count > 0) {
      target.File().Write(buffer.get(), static_cast<unsigned>(count));
      done += static_cast<uint64_t>(count);
    }
    if (progress != nullptr) progress->Advance(done);
  } while (count == static_cast<int32_t>(bufferSize));
  reader.ApplyEntryInfo(&target.File(), &info);
  // The CRC test runs here, before the file takes the target's name.
  reader.Close();
}

}  // namespace

CString UnzipFirstEntry(const CString& archivePath, CProgressObserver* progress,
                        CReplaceQuestion* question) {
  // The archive's folder is opened once, by the path the user gave: the archive, the entry's
  // folders, the temporary file and the rename are all reached from that handle, so that the
  // file lands in the folder the archive was read from, whatever becomes of the path meanwhile.
  CFolder folder;
  CFile archive;
  OpenFolderOf(folder, archivePath);
  OpenFileInOrThrow(archive, folder, NameOf(archivePath), CFile::modeRead | CFile::shareDenyWrite);
  CZipReader reader(archive);
  reader.GoToFirstEntry();
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  const CString entryName = reader.GetEntryName();
  // An encrypted entry's data is not the file's: read as plain it would give garbage.
  if ((info.flag & (zip_format::kFlagEncrypted | zip_format::kFlagStrongEncryption)) != 0) {
    throw new CUnsafeEntryException(CUnsafeEntryException::encryptedEntry, archivePath, entryName);
  }
  // A link's data is its target: made as a file it would be another file than the one stored,
  // and made as a link it could lead anywhere.
  if (IsSymbolicLink(info)) {
    throw new CUnsafeEntryException(CUnsafeEntryException::symbolicLink, archivePath, entryName);
  }
  if (info.method != zip_format::kMethodStored && info.method != zip_format::kMethodDeflated) {
    throw new CUnsafeEntryException(CUnsafeEntryException::unsupportedMethod, archivePath,
                                    entryName, info.method);
  }
  const CString fullTarget = UnzipTargetPath(archivePath, entryName);
  // The target lies inside the archive's folder, and is named as the user named that folder.
  // The folders of the stored name are opened from the folder's handle one inside the other, so
  // that a folder swapped for a link after UnzipTargetPath looked at it is not followed.
  const CString inside = fullTarget.Mid(folder.GetFullPath().GetLength());
  CString targetPath = folder.GetPath() + inside;
  CReplacementFile target(folder, inside, targetPath, 0777, question);
  if (progress != nullptr) progress->BeginFile(archivePath, info.uncompressedSize);
  try {
    Extract(reader, info, target, progress);
    target.Commit();
  } catch (CException* error) {
    target.Retarget(error);
    throw;
  }
  return targetPath;
}
