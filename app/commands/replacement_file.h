// CReplacementFile: the new content of a file is written to a temporary file beside it and
// moved over the file's name only once it is complete, so that a failure at any step leaves
// whatever stood under that name unchanged and nothing new behind.
#pragma once

#include <cstdint>

#include "app/commands/replace_question.h"
#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/folder.h"
#include "platform/core/narrow_string.h"
#include "platform/core/path_kind.h"

// Throws CFileException (access denied) with folder.GetPath() + name when the file name in the
// open folder may not be replaced: an existing regular file with the read-only attribute (for
// every user, root included), a folder, or anything else that is neither a regular file nor a
// symbolic link. A symbolic link counts as replaceable: the link itself is replaced, never its
// target. A failed query of the name throws its CFileException. Answers what stands there:
// missing, a symbolic link or a regular file.
PathKind RequireReplaceable(const CFolder& folder, const char* name);

class CReplacementFile {
 public:
  // Holds the folder of relative, a path relative to the open folder within (its folder parts
  // separated by '/', none "." or ".."): each folder between within and the file is opened inside
  // the one before, never through a symbolic link (CFolder::OpenBelow), and nothing is looked
  // up by within's path. Checks there that the file may be replaced (RequireReplaceable), then
  // creates the temporary file exclusively in that folder, without a name there where the
  // system allows (TemporaryName::deferred), leaves it open for writing in File() and holds a
  // handle of its own on it until Commit renames it. The file gets the permissions of
  // a new file, narrowed by those of the file it replaces and by widestPermissions, and belongs
  // to the user who runs the command (CreateTemporaryFile). Everything the object does later is
  // done in the folder it holds and on the file it holds, wherever their names lead by then.
  // Failures name destination, the path the user knows the file by: CFileException when a step
  // fails (a missing folder: bad path; a folder that may not be written, or a link swapped in for
  // a folder below within: access denied); nothing has been created then. within must stay open
  // as long as the object: a file right in it is made through within's own handle.
  // With a question, a file that stands at destination is replaced only when the question
  // allows it (asked before anything is created), and one that is not there now is never
  // replaced, not even when it appears before Commit: CExistingFileException naming
  // destination. Without one, whatever stands there is replaced.
  CReplacementFile(const CFolder& within, const CString& relative, const CString& destination,
                   uint32_t widestPermissions = 0777, CReplaceQuestion* question = nullptr);
  // The same in destination's own folder, opened by the path destination gives.
  explicit CReplacementFile(const CString& destination, uint32_t widestPermissions = 0777,
                            CReplaceQuestion* question = nullptr);
  // Removes the temporary file unless Commit succeeded; raises nothing.
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  // The temporary file, open for writing from construction until its user closes it or hands it
  // on (CFile::TakeOver).
  CFile& File() { return m_file; }
  // The temporary file's path (in destination's folder).
  const CString& TemporaryPath() const { return m_temporaryPath; }
  const CString& Destination() const { return m_destination; }

  // Closes File() if it is still open, then moves the temporary file over destination through
  // the handle held on it (CFile::RenameOpenFile). Where it replaces, checks RequireReplaceable
  // again first, since the command may have run long. Throws CFileException naming destination when
  // the file may not be replaced, or the close or the move fails, and CExistingFileException for a
  // file that appeared at destination where none was to be replaced; the temporary file is then
  // removed by the destructor.
  void Commit();

  // Makes an exception that names the temporary file name destination instead, so that the
  // user reads of the file they asked for; other exceptions stay as they are.
  void Retarget(CException* error) const;

 private:
  // Creates the temporary file in the folder the constructor opened, and the handle held on it,
  // after asking question (when given) about a file that stands at destination.
  void Create(uint32_t widestPermissions, CReplaceQuestion* question);
  // Closes and removes the temporary file; raises nothing.
  void Discard();

  CString m_destination;
  CString m_name;                   // destination's name in m_folder
  CFolder m_folder;                 // the folder of relative's folder part, or of destination
  const CFolder* m_in = &m_folder;  // the folder that holds destination: m_folder or within
  CString m_temporaryPath;
  CString m_temporaryName;      // its name in m_folder
  CString m_temporaryFullPath;  // the form CFile records and puts into its exceptions
  CFile m_file;
  CFile::RenameMode m_renameMode = CFile::replaceExisting;
  // The temporary file from its creation to its rename, whatever its users do with m_file.
  CFile m_held;
  bool m_committed = false;
};
