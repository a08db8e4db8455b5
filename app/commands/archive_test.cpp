// The Test command over CZipReader's walk: each entry read whole into a scratch buffer.
#include "app/commands/archive_test.h"

#include <memory>
#include <new>

#include "app/commands/failure_message.h"
#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_exception.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"

namespace {

// Large pieces let the reader inflate straight into them; the bytes are looked at by the CRC
// check alone.
constexpr uint32_t kReadPieceSize = 256 * 1024;

// Reads the current entry to its end and checks it; raises what the reader raises.
void ReadThrough(CZipReader& reader, const ZipEntryInfo& info, const CString& archivePath,
                 const CString& name, unsigned char* piece, CProgressObserver* progress) {
  // An encrypted entry's data is not the file's: its check would fail for a reason the user
  // should hear plainly.
  if ((info.flag & (zip_format::kFlagEncrypted | zip_format::kFlagStrongEncryption)) != 0) {
    throw new CUnsafeEntryException(CUnsafeEntryException::encryptedEntry, archivePath, name);
  }
  if (progress != nullptr) progress->BeginFile(archivePath, info.uncompressedSize);
  reader.OpenEntry();
  uint64_t done = 0;
  int32_t count;
  do {
    count = reader.ReadEntryData(piece, kReadPieceSize);
    done += static_cast<uint64_t>(count);
    if (progress != nullptr) progress->Advance(done);
  } while (count == static_cast<int32_t>(kReadPieceSize));
  reader.CloseEntry();
}

}  // namespace

ArchiveTestOutcome TestArchive(const CString& archivePath, CProgressObserver* progress) {
  CZipReader reader(archivePath);
  std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[kReadPieceSize]);
  if (!piece) ThrowMemoryException();
  ArchiveTestOutcome outcome;
  do {
    ZipEntryInfo info{};
    reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    const CString name = reader.GetEntryName();
    ++outcome.entries;
    try {
      ReadThrough(reader, info, archivePath, name, piece.get(), progress);
    } catch (CZipException* error) {
      // The entry's own failure; the archive's file failing to read ends the test below.
      if (++outcome.failedEntries == 1) {
        outcome.firstFailure = EntryFailureMessage(archivePath, name, error);
      }
      error->Delete();
    }
  } while (reader.GoToNextEntry());
  return outcome;
}
