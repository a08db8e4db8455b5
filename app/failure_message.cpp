// Failure texts for the command line.
#include "app/failure_message.h"

#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_exception.h"

namespace {

const char* ZipCauseText(const CZipException& error) {
  switch (error.m_iCause) {
    case CZipException::badZipFile:
      return "the archive is damaged or not a ZIP archive.";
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

}  // namespace

std::string FailureMessage(const CException* error) {
  if (error->IsKindOf(RUNTIME_CLASS(CUnsafeEntryException))) return error->ErrorMessage();
  // A CZipException's own text, should it get one, is the dialog's; the command line names the
  // archive and the cause instead.
  if (error->IsKindOf(RUNTIME_CLASS(CZipException))) {
    const auto* zipError = static_cast<const CZipException*>(error);
    const std::string archive =
        zipError->m_strFileName.IsEmpty() ? "the archive" : zipError->m_strFileName.str();
    return archive + ": " + ZipCauseText(*zipError);
  }
  const std::string text = error->ErrorMessage();
  return text.empty() ? "An unexpected error occurred." : text;
}
