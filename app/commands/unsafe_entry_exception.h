// CUnsafeEntryException: the Unzip command refuses an entry whose name would not give a new
// regular file inside the archive's folder.
#pragma once

#include <cstdint>
#include <string>

#include "archive/zip_exception.h"
#include "platform/core/narrow_string.h"

// A CZipException of cause badZipFile on the reading side, as for any archive that cannot be
// extracted, which also tells why the entry was refused.
class CUnsafeEntryException : public CZipException {
  DECLARE_RUNTIME_CLASS(CUnsafeEntryException)

 public:
  enum Reason {
    folderEntry,        // the name ends with '/', is empty, or its last part is "." or ".."
    outsideFolder,      // the name leads out of the archive's folder or through a symbolic link
    misreadName,        // the system would read the name as something else (IsNameMisreadBySystem)
    encryptedEntry,     // the entry is encrypted (general purpose bit 0 or 6)
    symbolicLink,       // a Unix host made the entry from a symbolic link: its data is the target
    unsupportedMethod,  // the entry is compressed by a method other than stored and deflate
    outsideTarget,      // the name leads out of the folder that every entry is extracted into
    specialFile,        // a Unix host made the entry from a device, a pipe or a socket
    duplicateName,      // an earlier entry of the archive gave the same name
  };

  // An exception with auto-delete on, for the archive at archivePath and the entry's name;
  // method is the entry's compression method, which unsupportedMethod names.
  CUnsafeEntryException(Reason reason, const char* archivePath, const char* entryName,
                        uint32_t method = 0);

  // Why the entry is refused, for a sentence about the entry: "leads outside the archive's
  // folder", "names a folder, not a file", "uses compression method 12 (BZip2), which is not
  // supported", ...
  std::string ReasonText() const;

  // The dialog's text, the one of the failure the refusal stands in for. An empty name makes
  // the target the archive's folder itself, which no file can be created as: the file-error
  // text for that folder, for example "Access to /x/ was denied.", and TRUE. Every other
  // refusal is an archive that cannot be extracted, which has no text of its own: FALSE, which
  // the dialog reports as an internal error.
  bool GetErrorMessage(char* buffer, unsigned maxChars,
                       unsigned* helpContext = nullptr) const override;

  // The command line's sentence naming the cause, for example: /x/a.zip: the first entry "../b"
  // leads outside the archive's folder; nothing was extracted. Control bytes and bytes outside
  // well-formed UTF-8 of the names are shown as \xHH (PrintableText).
  std::string Explanation() const;

  Reason m_reason;
  CString m_strEntryName;
  uint32_t m_method;
};
