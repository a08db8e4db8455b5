// The Zip command: one archive per file, each written beside the file under a temporary name
// and moved over the archive's name once complete.
#include "app/commands/zip_command.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/archive_naming.h"
#include "app/commands/file_folder.h"
#include "app/commands/refused_source_exception.h"
#include "app/commands/replacement_file.h"
#include "archive/parallel_deflate.h"
#include "archive/unicode_path_field.h"
#include "archive/zip_format.h"
#include "archive/zip_writer.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/memory.h"
#include "platform/core/open_file.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"
#include "platform/core/temporary_file.h"

namespace {

constexpr unsigned kCopyBufferSize = 2048;
constexpr int kCompressionLevel = 9;

// How much of a room of room bytes the next read of the source asks for: no more than the rest of
// its length, so that the read that reaches its end is the last; once that is read (and for an
// empty source) the whole room, so that a source longer than its length shows.
unsigned AskedOf(unsigned room, uint64_t length, uint64_t done) {
  return done < length && length - done < room ? static_cast<unsigned>(length - done) : room;
}

// What the system said of the open source in one query as the zip began: which file at which
// moment, and its time and attributes, for the entry and for the archive's permissions.
struct SourceState {
  CFileVersion version;
  CFileStatus status;
};

// Writes the complete archive of source, with its one entry named name, into archive, which the
// writer takes over. before is what the system said of the source when it was opened.
void WriteArchive(CFile& archive, CFile& source, const SourceState& before, const CString& name,
                  char* buffer, CProgressObserver* progress, unsigned threads) {
  CZipWriter writer(archive);
  ZipNewEntryInfo info;
  CZipWriter::FillNewEntryInfo(&info, before.status);
  const uint64_t length = before.version.size;
  info.largeEntry = LargeEntryData(length);
  const std::string extra = UnicodePathField(name);
  const unsigned extraSize = static_cast<unsigned>(extra.size());
  writer.OpenEntry(name, &info, kCompressionLevel, CString(), extra.data(), extraSize, extra.data(),
                   extraSize, zip_format::kMethodDeflated);
  // A file too short for two blocks is deflated on one thread whatever the threads asked for.
  std::optional<CParallelDeflate> parallel;
  const unsigned workers = CParallelDeflate::ThreadsFor(length, threads);
  if (workers > 1) {
    parallel.emplace(writer, kCompressionLevel, workers,
                     CParallelDeflate::BlockSizeFor(length, threads));
  }
  // The source ends with a read shorter than asked or once its length is read: the system is not
  // asked again only to say that nothing follows, since a source that grew meanwhile fails the
  // check of its version below. The parallel deflate's blocks are read into straight, without
  // a copy.
  unsigned count;
  unsigned asked;
  uint64_t done = 0;
  do {
    if (parallel) {
      unsigned room = 0;
      unsigned char* into = parallel->Room(&room);
      asked = AskedOf(room, length, done);
      count = source.Read(into, asked);
      parallel->Filled(count);
    } else {
      asked = AskedOf(kCopyBufferSize, length, done);
      count = source.Read(buffer, asked);
      if (count > 0) writer.WriteEntryData(buffer, count);
    }
    done += count;
    if (progress != nullptr) progress->Advance(done);
  } while (count == asked && done < length);
  // A source that grew, shrank or was written in place meanwhile would give an archive of
  // neither its old content nor its new one. Every write moves its change time, which no user
  // can set back.
  CFileVersion after;
  source.GetVersion(after);
  if (done != length || after != before.version) {
    throw new CRefusedSourceException(CRefusedSourceException::changedWhileRead,
                                      source.GetFilePath());
  }
  if (parallel) parallel->Finish();
  writer.Close(CString());
}

using MadeArchives = CZipCall::MadeArchives;

// The archive for path in this call, with the full path of its source and the key of its own full
// path in MadeArchives: ArchivePathFor(path), unless an earlier, different source of the call
// made that archive; then the first numbered name that the same source made before, or that no
// archive of the call has and no file takes.
struct ArchiveInCall {
  CString path;
  std::string key;
  CString source;
};
ArchiveInCall ArchivePathInCall(const CString& path, const MadeArchives& made,
                                const CFolder& folder) {
  // The source and every candidate lie in folder, whose full path was found as it was opened.
  CString source = folder.GetFullPath() + NameOf(path);
  std::string key;
  // The source of the archive candidate names, when this call made it.
  const auto maker = [&](const CString& candidate) -> const CString* {
    key = PathComparisonKey(folder.GetFullPath() + NameOf(candidate)).str();
    const auto earlier = made.find(key);
    return earlier != made.end() ? &earlier->second : nullptr;
  };
  CString archive = ArchivePathFor(path);
  const CString* first = maker(archive);
  if (first == nullptr || SamePath(*first, source)) {
    return {std::move(archive), std::move(key), std::move(source)};
  }
  for (int number = 2;; ++number) {
    CString candidate = NumberedArchivePath(archive, number);
    const CString* earlier = maker(candidate);
    if ((earlier != nullptr && SamePath(*earlier, source)) ||
        (earlier == nullptr && GetPathKindIn(folder, NameOf(candidate)) == PathKind::missing)) {
      return {std::move(candidate), std::move(key), std::move(source)};
    }
  }
}

// The permission bits the archive of source may have at most: its group and others get none
// that the source does not give them, so that zipping a private file in a shared folder does not
// publish its content. The owner's bits are left to the umask and to the replaced archive: they
// publish nothing, and a read-only source must not give an archive that cannot be replaced.
// A platform without Unix modes reports none, and has none to limit.
uint32_t WidestArchivePermissions(const CFileStatus& source) {
  constexpr uint32_t kOwnerBits = 0700;
  return source.m_mode != 0 ? (source.m_mode & 0077) | kOwnerBits : 0777;
}

// Zips path into the archive that ArchivePathInCall names beside it and records it in made.
void ZipFile(const CString& path, MadeArchives& made, char* buffer, CProgressObserver* progress,
             unsigned threads, CReplaceQuestion* question) {
  // The source's folder is opened once, by the path the user gave: the source, the archive's
  // name, its temporary file and the rename are all reached from that handle, so that the archive
  // lands beside the file that was read, whatever becomes of the path meanwhile.
  const CString name = EntryNameFor(path);
  // No file of that name could be given back: a backslash separates folders when it is read.
  if (name.Find('\\') >= 0) {
    throw new CRefusedSourceException(CRefusedSourceException::backslashInName, path);
  }
  CFolder folder;
  OpenFolderOf(folder, path);
  // The source is opened before anything is created, so that a source that cannot be read, or
  // one that is itself the archive's name, costs no existing file its content. Where the system
  // has share modes, other readers (another zip of the same file) may share it, a writer may not.
  CFile source;
  OpenFileInOrThrow(source, folder, name, CFile::modeRead | CFile::shareDenyWrite);
  SourceState before;
  source.GetVersion(before.version, &before.status);
  ArchiveInCall archive = ArchivePathInCall(path, made, folder);
  if (progress != nullptr) progress->BeginFile(path, before.version.size);
  // The archive is recorded before it is made, so that nothing may fail once it stands, and
  // forgotten again when it is not made. The same source may have made it before.
  const auto [record, added] =
      WithMemoryException([&] { return made.try_emplace(archive.key, archive.source); });
  try {
    CReplacementFile replacement(folder, NameOf(archive.path), archive.path,
                                 WidestArchivePermissions(before.status), question);
    try {
      WriteArchive(replacement.File(), source, before, name, buffer, progress, threads);
      replacement.Commit();
    } catch (CException* error) {
      replacement.Retarget(error);
      throw;
    }
  } catch (...) {
    if (added) made.erase(record);
    throw;
  }
}

}  // namespace

void ZipFiles(const std::vector<CString>& paths, CProgressObserver* progress, unsigned threads) {
  CZipCall call(progress, threads);
  const CNewFileModeSnapshot newFileMode;
  for (const CString& path : paths) call.Zip(path);
}

CZipCall::CZipCall(CProgressObserver* progress, unsigned threads, CReplaceQuestion* question)
    : m_progress(progress), m_threads(threads), m_question(question) {}

void CZipCall::Zip(const CString& path) {
  char buffer[kCopyBufferSize];
  ZipFile(path, m_made, buffer, m_progress, m_threads, m_question);
}
