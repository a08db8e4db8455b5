// The Zip command: one archive per file, each written beside the file under a temporary name
// and moved over the archive's name once complete.
#include "app/commands/zip_command.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/archive_naming.h"
#include "app/commands/changed_source_exception.h"
#include "app/commands/replacement_file.h"
#include "archive/parallel_deflate.h"
#include "archive/unicode_path_field.h"
#include "archive/zip_format.h"
#include "archive/zip_writer.h"
#include "platform/core/file.h"
#include "platform/core/open_file.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"

namespace {

constexpr unsigned kCopyBufferSize = 2048;
constexpr int kCompressionLevel = 9;
// Below this a file is deflated on one thread whatever the threads asked for: its few blocks
// would gain less than the threads cost to start.
constexpr uint64_t kParallelMinimumSize = 4 << 20;

// Writes the complete archive of source, with its one entry named name, to archivePath.
void WriteArchive(const CString& archivePath, CFile& source, const CString& name, char* buffer,
                  CProgressObserver* progress, unsigned threads) {
  CZipWriter writer(archivePath, false);
  ZipNewEntryInfo info;
  writer.FillNewEntryInfo(&info, &source);
  const uint64_t length = source.GetLength();
  info.largeEntry = LargeEntryData(length);
  const std::string extra = UnicodePathField(name);
  const unsigned extraSize = static_cast<unsigned>(extra.size());
  writer.OpenEntry(name, &info, kCompressionLevel, CString(), extra.data(), extraSize, extra.data(),
                   extraSize, zip_format::kMethodDeflated);
  std::optional<CParallelDeflate> parallel;
  if (threads > 1 && length >= kParallelMinimumSize) {
    parallel.emplace(writer, kCompressionLevel, threads);
  }
  // A read shorter than the buffer is the source's end; a source whose length is a multiple
  // of the buffer ends with a read of 0 bytes, which writes nothing.
  unsigned count;
  uint64_t done = 0;
  do {
    count = source.Read(buffer, kCopyBufferSize);
    if (count > 0 && parallel) parallel->Write(buffer, count);
    if (count > 0 && !parallel) writer.WriteEntryData(buffer, count);
    done += count;
    if (progress != nullptr) progress->Advance(done);
  } while (count == kCopyBufferSize);
  // A source that grew or shrank meanwhile would give an archive of neither its old content
  // nor its new one.
  if (done != length || source.GetLength() != length) {
    throw new CChangedSourceException(source.GetFilePath());
  }
  if (parallel) parallel->Finish();
  writer.Close(CString());
}

using MadeArchive = CZipCall::MadeArchive;

// The archive for path in this call, with the full paths of both: ArchivePathFor(path), unless
// an earlier, different source of the call made that archive; then the first numbered name that
// the same source made before, or that no archive of the call has and no file takes.
struct ArchiveInCall {
  CString path;
  MadeArchive record;
};
ArchiveInCall ArchivePathInCall(const CString& path, const std::vector<MadeArchive>& made) {
  const CString source = FullPath(path);
  CString full;
  const auto maker = [&](const CString& candidate) -> const MadeArchive* {
    full = FullPath(candidate);
    for (const MadeArchive& earlier : made) {
      if (SamePath(earlier.archive, full)) return &earlier;
    }
    return nullptr;
  };
  CString archive = ArchivePathFor(path);
  const MadeArchive* first = maker(archive);
  if (first == nullptr || SamePath(first->source, source)) {
    return {std::move(archive), {std::move(full), source}};
  }
  for (int number = 2;; ++number) {
    CString candidate = NumberedArchivePath(archive, number);
    const MadeArchive* earlier = maker(candidate);
    if ((earlier != nullptr && SamePath(earlier->source, source)) ||
        (earlier == nullptr && GetPathKind(candidate) == PathKind::missing)) {
      return {std::move(candidate), {std::move(full), source}};
    }
  }
}

// The permission bits the archive of source may have at most: its group and others get none
// that the source does not give them, so that zipping a private file in a shared folder does not
// publish its content. The owner's bits are left to the umask and to the replaced archive: they
// publish nothing, and a read-only source must not give an archive that cannot be replaced.
// A platform without Unix modes reports none, and has none to limit.
uint32_t WidestArchivePermissions(const CFile& source) {
  constexpr uint32_t kOwnerBits = 0700;
  CFileStatus status;
  // A source whose mode cannot be learnt gives an archive that only its owner may read.
  if (!source.GetStatus(status)) return kOwnerBits;
  return status.m_mode != 0 ? (status.m_mode & 0077) | kOwnerBits : 0777;
}

void ZipFile(const CString& path, const CString& archivePath, char* buffer,
             CProgressObserver* progress, unsigned threads, CReplaceQuestion* question) {
  // The source is opened before anything is created, so that a source that cannot be read, or
  // one that is itself the archive's name, costs no existing file its content.
  CFile source;
  OpenFileOrThrow(source, path, CFile::modeRead);
  if (progress != nullptr) progress->BeginFile(path, source.GetLength());
  CReplacementFile archive(archivePath, WidestArchivePermissions(source), question);
  try {
    // The writer opens the archive by name and creates it afresh.
    archive.File().Close();
    WriteArchive(archive.TemporaryPath(), source, EntryNameFor(path), buffer, progress, threads);
    archive.Commit();
  } catch (CException* error) {
    archive.Retarget(error);
    throw;
  }
}

}  // namespace

void ZipFiles(const std::vector<CString>& paths, CProgressObserver* progress, unsigned threads) {
  CZipCall call(progress, threads);
  for (const CString& path : paths) call.Zip(path);
}

CZipCall::CZipCall(CProgressObserver* progress, unsigned threads, CReplaceQuestion* question)
    : m_progress(progress), m_threads(threads), m_question(question) {}

void CZipCall::Zip(const CString& path) {
  char buffer[kCopyBufferSize];
  // Everything the record of an archive needs is got before the archive is made: nothing may
  // fail once it stands.
  m_made.reserve(m_made.size() + 1);
  ArchiveInCall archive = ArchivePathInCall(path, m_made);
  ZipFile(path, archive.path, buffer, m_progress, m_threads, m_question);
  m_made.push_back(std::move(archive.record));
}
