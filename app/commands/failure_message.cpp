// Failure texts of the command line and the desktop's message boxes.
#include "app/commands/failure_message.h"

#include <cerrno>

#include "app/commands/existing_file_exception.h"
#include "app/commands/missing_folder_exception.h"
#include "app/commands/refused_source_exception.h"
#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "platform/core/printable_text.h"

namespace {

// The caller sets the name and a colon in front, so each text starts in lower case, ends with its
// full stop and names no file. The texts are literals, so the pointer stays valid and nobody frees
// it. A cause without a case of its own still gets a sentence from the default branch.
const char* ZipCauseText(const CZipException& error) {
  switch (error.m_iCause) {
    case CZipException::badZipFile:
      return "the archive is damaged or not a ZIP archive.";
    case CZipException::noEntries:
      return "the archive holds no entries.";
    case CZipException::badCrc:
      return "the extracted data does not match its CRC-32; the archive is damaged.";
    case CZipException::dataError:
      return "the compressed data is damaged.";
    case CZipException::bufError:
      return "the compressed data ends too early; the archive is damaged.";
    case CZipException::memError:
      return "out of memory.";
    case CZipException::badFuncParam:
      // The writer refuses what the format's 16- and 32-bit fields cannot hold.
      return error.m_bWriting ? "the file is too large for a ZIP archive."
                              : "the archive cannot be read this way.";
    default:
      return "the compression library failed.";
  }
}

// Completes "name: " as ZipCauseText does, but for some causes the cause alone is too coarse:
// accessDenied also covers folders and unfollowed links, which the exception's own queries tell
// apart, and invalidFile is split by the system's error number.
const char* FileCauseText(const CFileException& error) {
  switch (error.m_cause) {
    case CFileException::fileNotFound:
      return "no such file.";
    case CFileException::badPath:
      return "invalid path: a folder on the way is missing, or a name is too long.";
    case CFileException::tooManyOpenFiles:
      return "too many open files.";
    case CFileException::accessDenied:
      if (error.IsFolderRefusal()) return "is a folder, not a file.";
      return error.IsLinkRefusal() ? "is a symbolic link, which is not followed."
                                   : "access denied.";
    case CFileException::invalidFile:
      // A reader refuses a pipe, a device or a socket as ENODEV.
      return error.m_lOsError == ENODEV ? "not a regular file (a pipe, a device or a socket)."
                                        : "not a file this operation can work on.";
    case CFileException::removeCurrentDir:
      return "the current folder cannot be removed.";
    case CFileException::directoryFull:
      return "the folder can take no more entries.";
    case CFileException::badSeek:
      return "cannot be positioned in.";
    case CFileException::hardIO:
      return "input/output error.";
    case CFileException::sharingViolation:
      return "in use by another program.";
    case CFileException::lockViolation:
      return "locked by another program.";
    case CFileException::diskFull:
      return "the disk is full.";
    case CFileException::endOfFile:
      return "ends too early.";
    default:
      return "the operation failed.";
  }
}

// Names may come from an archive: their control bytes must not reach the terminal.
std::string NameOrUnnamed(const CString& name, const char* unnamed) {
  // Only the name goes through PrintableText, the substitute being a plain literal: an ESC byte in
  // a name comes out as the four characters \x1B, while an empty name gives "the archive" or "an
  // unnamed file", so that no message begins with a bare colon.
  return name.IsEmpty() ? std::string(unnamed) : PrintableText(name.str());
}

}  // namespace

// Tests run from the special to the general, because IsKindOf also answers TRUE for base classes.
// CMissingFolderException and CRefusedSourceException derive from CFileException, so they must
// stay above its test: below it, a missing folder would read as the general badPath text and lose
// the folder's name. The error is only read, neither deleted nor rethrown, so it stays the
// caller's; it must not be null.
std::string FailureMessage(const CException* error) {
  if (error->IsKindOf(RUNTIME_CLASS(CUnsafeEntryException))) {
    return static_cast<const CUnsafeEntryException*>(error)->Explanation();
  }
  if (error->IsKindOf(RUNTIME_CLASS(CMemoryException))) return "out of memory.";
  if (error->IsKindOf(RUNTIME_CLASS(CMissingFolderException))) {
    return static_cast<const CMissingFolderException*>(error)->Explanation();
  }
  // A source that changed while it was read carries the cause endOfFile, which FileCauseText would
  // word as "ends too early."; its own explanation says what happened.
  if (error->IsKindOf(RUNTIME_CLASS(CRefusedSourceException))) {
    return static_cast<const CRefusedSourceException*>(error)->Explanation();
  }
  if (error->IsKindOf(RUNTIME_CLASS(CExistingFileException))) {
    const auto* existing = static_cast<const CExistingFileException*>(error);
    return PrintableText(existing->m_strFileName.str()) + ": already exists; not replaced.";
  }
  // The exceptions' own texts are the dialog's; these name the file first in every case.
  if (error->IsKindOf(RUNTIME_CLASS(CZipException))) {
    const auto* zipError = static_cast<const CZipException*>(error);
    // An exception raised without a file name still gives a whole sentence, for example "the
    // archive: the compressed data is damaged."
    return NameOrUnnamed(zipError->m_strFileName, "the archive") + ": " + ZipCauseText(*zipError);
  }
  if (error->IsKindOf(RUNTIME_CLASS(CFileException))) {
    const auto* fileError = static_cast<const CFileException*>(error);
    return NameOrUnnamed(fileError->m_strFileName, "an unnamed file") + ": " +
           FileCauseText(*fileError);
  }
  // Reached by exception classes not tested above; their own text is used whole, with no file name
  // put in front.
  const std::string text = error->ErrorMessage();
  return text.empty() ? "an unexpected error occurred." : text;
}

std::string EntryFailureMessage(const CString& archivePath, const CString& entryName,
                                const CException* error) {
  // The prefix stops before any colon because the two uses below go on differently: a refusal
  // reads on as a sentence after a space, a ZIP failure follows a colon.
  const std::string entry =
      PrintableText(archivePath.str()) + ": entry \"" + PrintableText(entryName.str()) + "\"";
  if (error->IsKindOf(RUNTIME_CLASS(CUnsafeEntryException))) {
    const auto* refusal = static_cast<const CUnsafeEntryException*>(error);
    // ReasonText rather than the Explanation that FailureMessage uses, since the prefix has
    // already named the archive and the entry.
    return entry + " " + refusal->ReasonText() + ".";
  }
  if (error->IsKindOf(RUNTIME_CLASS(CZipException))) {
    // The archive is named by archivePath; the name stored in the exception is not used here.
    return entry + ": " + ZipCauseText(*static_cast<const CZipException*>(error));
  }
  // Other failures name their own file and leave the entry out: a full disk reads "pack/a.txt: the
  // disk is full."
  return FailureMessage(error);
}
