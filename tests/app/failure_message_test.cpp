// The command line's texts for each kind of failure.
#include "app/commands/failure_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/commands/missing_folder_exception.h"
#include "app/commands/refused_source_exception.h"
#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"

namespace {

// One row of the file-error table: the cause and the OS error given to the exception, and the text
// expected after the file name. Both numbers are needed because the cause alone does not settle
// the text.
struct FileCase {
  int cause;
  long osError;
  const char* text;
};

class FileFailureMessageTest : public testing::TestWithParam<FileCase> {};

// The path is the same for all rows, so the expected message is built as "sub/a.txt: " plus the
// row's text. For fileNotFound with ENOENT that gives "sub/a.txt: no such file."
TEST_P(FileFailureMessageTest, NamesTheFileThenTheCause) {
  CFileException error(GetParam().cause, GetParam().osError, "sub/a.txt");
  EXPECT_EQ(FailureMessage(&error), std::string("sub/a.txt: ") + GetParam().text);
}

// accessDenied stands here twice on purpose: with EACCES it reads "access denied.", with EISDIR it
// reads "is a folder, not a file." A FailureMessage that looked only at the cause would fail one
// of the two rows. The genericException row pins the general wording for an error with no more
// specific cause.
INSTANTIATE_TEST_SUITE_P(
    Causes, FileFailureMessageTest,
    testing::Values(
        FileCase{CFileException::fileNotFound, ENOENT, "no such file."},
        FileCase{CFileException::accessDenied, EACCES, "access denied."},
        FileCase{CFileException::accessDenied, EISDIR, "is a folder, not a file."},
        FileCase{CFileException::badPath, ENOTDIR,
                 "invalid path: a folder on the way is missing, or a name is too long."},
        FileCase{CFileException::diskFull, ENOSPC, "the disk is full."},
        FileCase{CFileException::tooManyOpenFiles, EMFILE, "too many open files."},
        FileCase{CFileException::hardIO, EIO, "input/output error."},
        FileCase{CFileException::sharingViolation, EBUSY, "in use by another program."},
        FileCase{CFileException::genericException, EOVERFLOW, "the operation failed."}));

TEST(FailureMessageTest, UnnamedFileIsSaidSo) {
  CFileException error(CFileException::accessDenied, EACCES, nullptr);
  EXPECT_EQ(FailureMessage(&error), "an unnamed file: access denied.");
}

// This message has no name in front, unlike the memError row of the ZIP table, which expects the
// same words after the archive's path.
TEST(FailureMessageTest, MemoryExceptionIsOutOfMemory) {
  CMemoryException error;
  EXPECT_EQ(FailureMessage(&error), "out of memory.");
}

// One row of the ZIP table. The flag writing goes to the exception's third constructor argument
// and takes no part in building the expected text.
struct ZipCase {
  int cause;
  bool writing;
  const char* text;
};

class ZipFailureMessageTest : public testing::TestWithParam<ZipCase> {};

TEST_P(ZipFailureMessageTest, NamesTheArchiveAndTheCause) {
  CZipException error(GetParam().cause, "/x/a.zip", GetParam().writing);
  EXPECT_EQ(FailureMessage(&error), std::string("/x/a.zip: ") + GetParam().text);
}

// Each cause appears once, with a single value of writing, so a text that came to depend on that
// flag would need a second row for its cause.
INSTANTIATE_TEST_SUITE_P(
    Causes, ZipFailureMessageTest,
    testing::Values(
        ZipCase{CZipException::badZipFile, false, "the archive is damaged or not a ZIP archive."},
        ZipCase{CZipException::noEntries, false, "the archive holds no entries."},
        ZipCase{CZipException::badCrc, false,
                "the extracted data does not match its CRC-32; the archive is damaged."},
        ZipCase{CZipException::dataError, false, "the compressed data is damaged."},
        ZipCase{CZipException::bufError, false,
                "the compressed data ends too early; the archive is damaged."},
        ZipCase{CZipException::memError, true, "out of memory."},
        ZipCase{CZipException::badFuncParam, true, "the file is too large for a ZIP archive."},
        ZipCase{CZipException::versionError, true, "the compression library failed."}));

// The phrase for a null archive name is followed by the unchanged cause text, which is why "the
// archive" appears twice.
TEST(FailureMessageTest, ZipExceptionWithoutArchiveSaysTheArchive) {
  CZipException error(CZipException::badZipFile, nullptr, false);
  EXPECT_EQ(FailureMessage(&error), "the archive: the archive is damaged or not a ZIP archive.");
}

// The cause selects the middle of the sentence, while the quoted entry name keeps its spelling,
// including the trailing slash of "docs/".
TEST(FailureMessageTest, RefusedEntryTellsWhy) {
  CUnsafeEntryException outside(CUnsafeEntryException::outsideFolder, "/x/a.zip", "../b");
  EXPECT_EQ(FailureMessage(&outside),
            "/x/a.zip: the first entry \"../b\" leads outside the archive's folder; nothing was "
            "extracted.");
  CUnsafeEntryException folder(CUnsafeEntryException::folderEntry, "/x/a.zip", "docs/");
  EXPECT_EQ(FailureMessage(&folder),
            "/x/a.zip: the first entry \"docs/\" names a folder, not a file; nothing was "
            "extracted.");
}

// The command line names the missing folder; the dialog keeps the platform's invalid-path
// text for the target, and an archive without entries is an internal error there.
TEST(FailureMessageTest, CauseForTheCommandLineTextOfThePlatformForTheDialog) {
  // The arguments are the target path, the archive and the folder. The message starts with the
  // archive, not the target, and the ESC byte in the folder name comes out as the four characters
  // \x1b.
  CMissingFolderException missing("x/d/a.txt", "x/a.zip", "d\x1b");
  EXPECT_EQ(FailureMessage(&missing),
            "x/a.zip: the folder \"d\\x1b\" named by the first entry does not exist in x/; "
            "nothing was extracted.");
  EXPECT_EQ(missing.ErrorMessage(),
            CFileException(CFileException::badPath, 0, "x/d/a.txt").ErrorMessage());
  // The comparison above would still hold if the shared wording changed on both sides; this
  // literal pins the wording itself.
  EXPECT_EQ(missing.ErrorMessage(), "x/d/a.txt contains an invalid path.");
  CZipException empty(CZipException::noEntries, "x/a.zip", false);
  EXPECT_EQ(FailureMessage(&empty), "x/a.zip: the archive holds no entries.");
  EXPECT_EQ(empty.ErrorMessage(), "");
}

TEST(FailureMessageTest, ControlBytesAndBrokenUtf8OfNamesAreEscaped) {
  // The name mixes bytes to escape with bytes to keep. ESC, BEL and DEL are control bytes and FF
  // can never occur in UTF-8, so they become \x1b, \x07, \x7f and \xff in lowercase hex. C3 A9 is
  // a valid two-byte sequence and passes through unchanged.
  CUnsafeEntryException refused(CUnsafeEntryException::outsideFolder, "/x/a\x1b[2J.zip",
                                "../\x1b]0;owned\x07r\xC3\xA9\xFF\x7F");
  EXPECT_EQ(FailureMessage(&refused),
            "/x/a\\x1b[2J.zip: the first entry \"../\\x1b]0;owned\\x07r\xC3\xA9\\xff\\x7f\" leads "
            "outside the archive's folder; nothing was extracted.");
  // CR and LF become \x0d and \x0a, which keeps the message on one line. With badPath, ENOENT
  // gives the same text that the table expects for ENOTDIR.
  CFileException file(CFileException::badPath, ENOENT, "/x/docs/\r\n.txt");
  EXPECT_EQ(FailureMessage(&file),
            "/x/docs/\\x0d\\x0a.txt: invalid path: a folder on the way is missing, or a name is "
            "too long.");
  EXPECT_EQ(file.ErrorMessage(), "/x/docs/\\x0d\\x0a.txt contains an invalid path.");
  CZipException zip(CZipException::badCrc, "/x/\x1b.zip", false);
  EXPECT_EQ(FailureMessage(&zip),
            "/x/\\x1b.zip: the extracted data does not match its CRC-32; the archive is damaged.");
}

// Zip's refusals of a source it could open: the command line's text, the dialog's, and the
// file error's cause each stands for, with the name's control bytes escaped in both texts.
TEST(FailureMessageTest, RefusedSourceGivesItsTextsOnTheCommandLineAndInTheDialog) {
  // The name holds one backslash and one ESC byte. Only the ESC is escaped in the expected texts;
  // the backslash stays single.
  const char* const path = "/x/a\\b\x1b.txt";
  CRefusedSourceException unportable(CRefusedSourceException::backslashInName, path);
  CRefusedSourceException changed(CRefusedSourceException::changedWhileRead, path);
  // The error is held through a pointer to the base class, so both texts must come out right when
  // the caller sees only a CFileException. The exceptions are declared before the rows and outlive
  // them.
  struct Row {
    const CFileException* error;
    int cause;
    const char* commandLine;
    const char* dialog;
  };
  // The two texts are identical for the backslash case, but for the changed file they differ by
  // the colon after the name.
  const Row rows[] = {
      {&unportable, CFileException::badPath,
       "/x/a\\b\\x1b.txt: the name holds a backslash, which other systems read as a folder "
       "separator; no archive was made.",
       "/x/a\\b\\x1b.txt: the name holds a backslash, which other systems read as a folder "
       "separator; no archive was made."},
      {&changed, CFileException::endOfFile,
       "/x/a\\b\\x1b.txt: changed while it was read; no archive was made.",
       "/x/a\\b\\x1b.txt changed while it was read; no archive was made."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.commandLine);
    EXPECT_EQ(row.error->m_cause, row.cause);
    EXPECT_EQ(row.error->m_lOsError, 0);
    // The exception keeps the raw name; escaping shows only in the texts made from it. Code that
    // needs the real path can therefore still read it from m_strFileName.
    EXPECT_EQ(std::string(row.error->m_strFileName), path);
    EXPECT_EQ(FailureMessage(row.error), row.commandLine);
    EXPECT_EQ(row.error->ErrorMessage(), row.dialog);
  }
}

// A plain base exception carries no file, archive or cause to report, so the fallback sentence
// stands without a name before it.
TEST(FailureMessageTest, ExceptionWithoutTextIsUnexpected) {
  CException error(false);
  EXPECT_EQ(FailureMessage(&error), "an unexpected error occurred.");
}

}  // namespace
