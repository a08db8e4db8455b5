// Unzip of every entry: a first walk of the directory decides where the entries go, a second
// extracts them one by one, each by the first entry's rules, and the folders get their stored
// times and permissions last.
#include "app/commands/extract_all_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/commands/entry_extraction.h"
#include "app/commands/failure_message.h"
#include "app/commands/file_folder.h"
#include "app/commands/replacement_file.h"
#include "app/commands/unsafe_entry_exception.h"
#include "app/commands/unzip_target.h"
#include "archive/zip_format.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/file_exception.h"
#include "platform/core/folder.h"
#include "platform/core/open_file.h"
#include "platform/core/path.h"
#include "platform/core/path_kind.h"

namespace {

constexpr uint32_t kNewFolderPermissions = 0777;
constexpr uint32_t kUnixRegularFile = 0100000;
constexpr uint32_t kUnixFolder = 0040000;

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

// TRUE when the stored name ends with a separator: the entry is a folder.
bool NamesFolderEntry(const CString& name) {
  return !name.IsEmpty() && IsSeparator(name.str().back());
}

// TRUE when a Unix host made the entry from something that is neither a file, a folder nor a
// symbolic link: a device, a pipe or a socket, which no file stands for.
bool IsSpecialEntry(const ZipEntryInfo& info) {
  if ((info.versionMadeBy >> 8) != zip_format::kHostUnix) return false;
  const uint32_t type = (info.externalAttr >> 16) & zip_format::kUnixFileTypeBits;
  return type != 0 && type != kUnixRegularFile && type != kUnixFolder &&
         type != zip_format::kUnixSymbolicLink;
}

// The first part of the stored name that names something: empty and "." parts are passed over,
// as resolving the name drops them.
CString TopLevelName(const CString& name) {
  const std::string_view text = name.str();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::string_view part = text.substr(start, end - start);
    if (!part.empty() && part != ".") return CString(std::string(part));
    start = end + 1;
  }
  return CString();
}

// What the first walk of the directory finds: whether the entries share one top-level name, and
// the bytes the second walk extracts.
struct DirectorySurvey {
  bool oneTopLevelName = true;
  uint64_t totalBytes = 0;
  uint64_t entries = 0;
};

DirectorySurvey SurveyDirectory(CZipReader& reader) {
  DirectorySurvey survey;
  CString first;
  bool seen = false;
  reader.GoToFirstEntry();
  do {
    ZipEntryInfo info{};
    reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    ++survey.entries;
    survey.totalBytes += info.uncompressedSize;
    if (survey.oneTopLevelName) {
      const CString key = PathComparisonKey(TopLevelName(reader.GetEntryName()));
      if (seen && key != first) survey.oneTopLevelName = false;
      first = key;
      seen = true;
    }
  } while (reader.GoToNextEntry());
  return survey;
}

// The name of the folder made beside the archive: the archive's name cut at its first '.' (one
// that does not start the name), followed by " (2)", " (3)" ... for the attempt.
CString NewFolderName(const CString& archivePath, unsigned attempt) {
  const CString name = NameOf(archivePath);
  const int dot = name.Find('.', 1);
  CString stem = dot > 0 ? name.Left(dot) : name;
  if (attempt > 1) stem += " (" + std::to_string(attempt) + ")";
  return stem;
}

// Makes the new folder beside the archive, under the first of its names that nothing has.
void MakeNewFolder(CFolder& target, const CFolder& archiveFolder, const CString& archivePath) {
  for (unsigned attempt = 1;; ++attempt) {
    const CString name = NewFolderName(archivePath, attempt);
    if (GetPathKindIn(archiveFolder, name) != PathKind::missing) continue;
    // A folder that someone made under the name meanwhile is theirs, not this command's.
    if (target.CreateBelow(archiveFolder, name, kNewFolderPermissions)) return;
  }
}

// Opens the folder the user named with -d, links in it followed as named; a missing one is
// made inside its parent, which must exist. Answers TRUE when it was made.
bool OpenGivenFolder(CFolder& target, const CString& given) {
  CString path = given;
  if (!IsPathSeparator(path.str().back())) path += "/";
  try {
    target.Open(path, CString());
    return false;
  } catch (CFileException* error) {
    if (error->m_cause != CFileException::badPath) throw;
    error->Delete();
  }
  CString named = path;
  while (named.GetLength() > 1 && IsPathSeparator(named.str().back())) {
    named = named.Left(named.GetLength() - 1);
  }
  CFolder parent;
  parent.Open(FolderOf(named), CString());
  return target.CreateBelow(parent, NameOf(named), kNewFolderPermissions);
}

// The folders of the entry being extracted, each held inside the one before it from the target
// folder down: the next entry, usually in the same folder, opens only the folders it does not
// share with this one.
class CHeldFolders {
 public:
  explicit CHeldFolders(const CFolder& target) : m_target(target) {}

  // Holds the folders of inside (relative to the target, parts separated by the platform's
  // separators, ending with one or empty) and answers the last, the target itself for an empty
  // inside. A missing one is made (CFolder::CreateBelow) and then noted in made. Throws
  // CreateBelow's CFileException.
  const CFolder& Hold(const CString& inside, std::unordered_set<std::string>& made) {
    std::vector<std::string> parts;
    for (int start = 0; start < inside.GetLength();) {
      int slash = FindSeparator(inside, start);
      if (slash < 0) slash = inside.GetLength();
      parts.push_back(inside.str().substr(start, slash - start));
      start = slash + 1;
    }
    size_t shared = 0;
    while (shared < parts.size() && shared < m_parts.size() && parts[shared] == m_parts[shared]) {
      ++shared;
    }
    m_parts.resize(shared);
    m_folders.resize(shared);
    std::string path;
    for (size_t k = 0; k < shared; ++k) path += parts[k] + "/";
    for (size_t k = shared; k < parts.size(); ++k) {
      auto folder = std::make_unique<CFolder>();
      const CFolder& parent = k == 0 ? m_target : *m_folders[k - 1];
      path += parts[k] + "/";
      if (folder->CreateBelow(parent, CString(parts[k]), kNewFolderPermissions)) {
        made.insert(PathComparisonKey(CString(path)).str());
      }
      m_folders.push_back(std::move(folder));
      m_parts.push_back(parts[k]);
    }
    return m_folders.empty() ? m_target : *m_folders.back();
  }

 private:
  const CFolder& m_target;
  std::vector<std::string> m_parts;
  std::vector<std::unique_ptr<CFolder>> m_folders;
};

// A folder entry whose folder this command made, to be given its stored time and attributes.
struct FolderStamp {
  CString inside;  // relative to the target, ending with a separator
  CString name;    // as stored, for a failure
  time_t modified;
  uint32_t attributes;
};

// The second walk: every entry extracted or skipped, each with the state the ones before left.
class CEntryExtractor {
 public:
  CEntryExtractor(CZipReader& reader, const CString& archiveFullPath, const CString& archivePath,
                  const CFolder& target, CProgressObserver* progress, CReplaceQuestion* question,
                  UnzipAllOutcome& outcome)
      : m_reader(reader),
        m_archiveFullPath(archiveFullPath),
        m_archivePath(archivePath),
        m_target(target),
        m_targetFullPath(target.GetFullPath()),
        m_held(target),
        m_progress(progress),
        m_question(question),
        m_outcome(outcome) {}

  // Extracts the reader's current entry, or adds it to the outcome's skipped entries.
  void ExtractCurrent() {
    ZipEntryInfo info{};
    m_reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    const CString name = m_reader.GetEntryName();
    try {
      if (NamesFolderEntry(name)) {
        MakeFolder(info, name);
      } else {
        ExtractFile(info, name);
      }
    } catch (CException* error) {
      if (error->IsKindOf(RUNTIME_CLASS(CMemoryException))) throw;
      Skip(name, error);
    }
    m_done += info.uncompressedSize;
    if (m_progress != nullptr) m_progress->Advance(m_done);
  }

  // Gives each folder this command made for a folder entry its stored time and attributes,
  // the deepest first: a folder whose stored mode forbids searching it keeps nothing below it
  // from being reached.
  void StampFolders() {
    std::stable_sort(
        m_stamps.begin(), m_stamps.end(), [](const FolderStamp& a, const FolderStamp& b) {
          return std::count_if(a.inside.str().begin(), a.inside.str().end(), IsPathSeparator) >
                 std::count_if(b.inside.str().begin(), b.inside.str().end(), IsPathSeparator);
        });
    for (const FolderStamp& stamp : m_stamps) {
      try {
        CFolder folder;
        folder.OpenBelow(m_target, stamp.inside);
        folder.SetTimeAndAttributes(stamp.modified, stamp.attributes);
      } catch (CException* error) {
        if (error->IsKindOf(RUNTIME_CLASS(CMemoryException))) throw;
        Skip(stamp.name, error);
      }
    }
  }

 private:
  // The path of the entry inside the target, refused where it would lead elsewhere.
  CString Inside(const CString& name) const {
    return EntryPathInside(m_archivePath, m_targetFullPath, name,
                           CUnsafeEntryException::outsideTarget);
  }

  void RequireNewName(const CString& name, const std::string& key) const {
    if (m_produced.count(key) != 0) {
      throw new CUnsafeEntryException(CUnsafeEntryException::duplicateName, m_archivePath, name);
    }
  }

  void MakeFolder(const ZipEntryInfo& info, const CString& name) {
    if (IsSymbolicLinkEntry(info)) {
      throw new CUnsafeEntryException(CUnsafeEntryException::symbolicLink, m_archivePath, name);
    }
    CString inside;
    try {
      inside = Inside(name);
    } catch (CUnsafeEntryException* error) {
      // "./" and its kind name the target folder itself, which is there.
      if (error->m_reason != CUnsafeEntryException::folderEntry) throw;
      error->Delete();
      ++m_outcome.folders;
      return;
    }
    // A folder's name is compared without its '/', so that a file of the same name is a
    // duplicate as well.
    const std::string key = PathComparisonKey(inside.Left(inside.GetLength() - 1)).str();
    RequireNewName(name, key);
    m_held.Hold(inside, m_made);
    m_produced.insert(key);
    ++m_outcome.folders;
    if (m_made.count(PathComparisonKey(inside).str()) != 0) {
      const bool unixHost = (info.versionMadeBy >> 8) == zip_format::kHostUnix;
      m_stamps.push_back(
          {inside, name, info.modTime, unixHost ? info.externalAttr : info.externalAttr & 0xFFFF});
    }
  }

  void ExtractFile(const ZipEntryInfo& info, const CString& name) {
    if (IsSpecialEntry(info)) {
      throw new CUnsafeEntryException(CUnsafeEntryException::specialFile, m_archivePath, name);
    }
    RequireFileContent(info, m_archivePath, name);
    const CString inside = Inside(name);
    const std::string key = PathComparisonKey(inside).str();
    RequireNewName(name, key);
    const int slash = FindLastSeparator(inside);
    const CFolder& folder = m_held.Hold(inside.Left(slash + 1), m_made);
    CReplacementFile target(folder, inside.Mid(slash + 1), m_target.GetPath() + inside,
                            kNewFolderPermissions, m_question);
    try {
      CopyEntryInto(m_reader, info, target.File(), m_progress, m_done);
      // The CRC test runs here, before the file takes its name.
      m_reader.CloseEntry();
      target.Commit();
    } catch (CException* error) {
      target.Retarget(error);
      throw;
    }
    m_produced.insert(key);
    ++m_outcome.files;
  }

  void Skip(const CString& name, CException* error) {
    NameFailedFileAs(error, m_archiveFullPath, m_archivePath);
    std::string message = EntryFailureMessage(m_archivePath, name, error);
    error->Delete();
    m_outcome.skipped.push_back({name, std::move(message)});
  }

  CZipReader& m_reader;
  // The walk reads the archive by the full path of the folder held open; the user named it so.
  const CString& m_archiveFullPath;
  const CString& m_archivePath;
  const CFolder& m_target;
  const CString m_targetFullPath;
  CHeldFolders m_held;
  CProgressObserver* m_progress;
  CReplaceQuestion* m_question;
  UnzipAllOutcome& m_outcome;
  uint64_t m_done = 0;
  // The names entries gave, as the file system compares them, and the folders this command made.
  std::unordered_set<std::string> m_produced;
  std::unordered_set<std::string> m_made;
  std::vector<FolderStamp> m_stamps;
};

}  // namespace

UnzipAllOutcome UnzipAllEntries(const CString& archivePath, const CString& targetFolder,
                                CProgressObserver* progress, CReplaceQuestion* question) {
  // As for the first entry: the archive's folder is opened once, by the path the user gave, and
  // the archive and the new folder beside it are reached from that handle.
  CFolder archiveFolder;
  CFile archive;
  OpenFolderOf(archiveFolder, archivePath);
  OpenFileInOrThrow(archive, archiveFolder, NameOf(archivePath),
                    CFile::modeRead | CFile::shareDenyWrite);
  const CString archiveFullPath = archive.GetFilePath();
  CZipReader reader(archive);
  const DirectorySurvey survey = SurveyDirectory(reader);

  UnzipAllOutcome outcome;
  outcome.entries = survey.entries;
  CFolder target;
  if (!targetFolder.IsEmpty()) {
    outcome.createdTarget = OpenGivenFolder(target, targetFolder);
  } else if (!survey.oneTopLevelName) {
    MakeNewFolder(target, archiveFolder, archivePath);
    outcome.createdTarget = true;
  } else {
    target.OpenBelow(archiveFolder, CString());
  }
  outcome.target = target.GetPath();

  if (progress != nullptr) progress->BeginFile(archivePath, survey.totalBytes);
  CEntryExtractor extractor(reader, archiveFullPath, archivePath, target, progress, question,
                            outcome);
  try {
    reader.GoToFirstEntry();
    do {
      extractor.ExtractCurrent();
    } while (reader.GoToNextEntry());
  } catch (CException* error) {
    if (error->IsKindOf(RUNTIME_CLASS(CMemoryException))) throw;
    NameFailedFileAs(error, archiveFullPath, archivePath);
    outcome.failure = FailureMessage(error);
    error->Delete();
  }
  extractor.StampFolders();
  return outcome;
}
