// The Zip command: each file becomes an archive of its own beside it, holding that one file
// deflated at level 9 with its modification time and attributes. The dialog's Zip button and
// `tolvane zip` both call ZipFiles with the selected paths.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands/progress_observer.h"
#include "app/commands/replace_question.h"
#include "platform/core/narrow_string.h"

// Zips each path in order: opens the folder that holds it once, by the path given, then the
// source in that folder for reading, writes the archive of ArchivePathFor(path) to a temporary
// file in the same folder and moves it over the archive's name only once it is complete; every
// step after the folder's open starts from its handle, whatever becomes of the path meanwhile.
// An existing archive is replaced without a question (a symbolic link there is replaced
// itself); an entry name with bytes of 0x80 and above that is UTF-8 carries the Info-ZIP Unicode
// Path extra field in both headers. A path whose archive name an earlier, different path of the
// same call produced ("a.txt" after "a.doc") gets the first NumberedArchivePath, from 2 on, that
// neither this call produced nor anything holds, so that no archive of the call replaces
// another; an archive that existed before the call is replaced as any other. The same path
// twice, or a path that is its own archive name, is zipped like any other.
// The first failure ends the command, and the paths after it are not zipped (CZipCall goes on
// past a failure where its caller wants that): CFileException for a source that cannot be
// opened or read (naming the source; a symbolic link, which is never
// followed: access denied), CRefusedSourceException for a source that changed while it was read
// (its length, its times or which file it is) and for a source whose name holds a backslash,
// CFileException for an archive name that may not be replaced (an existing
// read-only file, a folder: access denied) or cannot be written (naming the archive, never the
// temporary file); CZipException (writing side, the archive's path) from the writer;
// CMemoryException. Archives finished before it stay; the failing one leaves no file behind,
// and whatever stood under its name is unchanged.
// A progress observer, when given, hears of each source and of every block read from it.
// With threads above 1, a file of two smallest blocks and more is deflated on up to that many
// threads (CParallelDeflate, one block per thread at most for a short file): the data inflates
// to the same bytes, within a fraction of a per cent of the size of one stream's; with 1, and
// for shorter files, the deflate data is the one stream's exactly. The dialog zips on one
// thread.
void ZipFiles(const std::vector<CString>& paths, CProgressObserver* progress = nullptr,
              unsigned threads = 1);

// One call of the Zip command, a file at a time, for a caller that goes on after a failure:
// ZipFiles(paths) is Zip(path) for each path in turn until one throws. The numbered names of
// the call count every archive that an earlier Zip of the same object made.
class CZipCall {
 public:
  // A question, when given, is asked before an existing archive is replaced, and an archive
  // that is not there when a file starts is never replaced (CReplacementFile): a refusal is a
  // CExistingFileException naming the archive. Without one, an existing archive is replaced.
  explicit CZipCall(CProgressObserver* progress = nullptr, unsigned threads = 1,
                    CReplaceQuestion* question = nullptr);

  // Zips path as ZipFiles does, and throws what ZipFiles throws for it.
  void Zip(const CString& path);

  // The archives this call made: the full path of each one's source, by the PathComparisonKey
  // of the archive's full path, so that a name is looked up at once however many came before.
  using MadeArchives = std::unordered_map<std::string, CString>;

 private:
  CProgressObserver* m_progress;
  unsigned m_threads;
  CReplaceQuestion* m_question;
  MadeArchives m_made;
};

// What the dialog's box and the command line say once every path of a Zip call is zipped.
inline constexpr char kZipFinishedText[] = "Add to zip finished.";
