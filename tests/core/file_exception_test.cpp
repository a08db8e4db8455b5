// CFileException: causes from errno values, the missing-folder rule and the message texts.
#include "platform/core/file_exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/caught_file_error.h"
#include "tests/support/scratch_folder.h"

namespace {

// An exception built without arguments holds -1 as its system error, not 0: 0 is itself an errno
// value that CauseFromOsError maps to none, so -1 keeps "no error known" apart from "no error".
TEST(FileException, DefaultsToNoCauseUnknownErrorAndNoName) {
  CFileException error;
  EXPECT_EQ(error.m_cause, CFileException::none);
  EXPECT_EQ(error.m_lOsError, -1);
  EXPECT_TRUE(error.m_strFileName.IsEmpty());
}

// ENOENT is left out of the table because its cause depends on the folder in the path as well as
// on the number; the two tests after this one cover it. For the values listed here the path
// "/tmp/x" must not change the answer.
TEST(FileException, CauseFromOsErrorMapsEachFamily) {
  struct Row {
    int error;
    int cause;
  };
  const Row rows[] = {
      {0, CFileException::none},
      {ENOTDIR, CFileException::badPath},
      {ENAMETOOLONG, CFileException::badPath},
      {ELOOP, CFileException::badPath},
      {EACCES, CFileException::accessDenied},
      {EPERM, CFileException::accessDenied},
      {EROFS, CFileException::accessDenied},
      {EISDIR, CFileException::accessDenied},
      {EEXIST, CFileException::accessDenied},
      {EMFILE, CFileException::tooManyOpenFiles},
      {ENFILE, CFileException::tooManyOpenFiles},
      {ENOSPC, CFileException::diskFull},
      {EDQUOT, CFileException::diskFull},
      {EFBIG, CFileException::diskFull},
      {EIO, CFileException::hardIO},
      {EBUSY, CFileException::sharingViolation},
      {ETXTBSY, CFileException::sharingViolation},
      {ESPIPE, CFileException::badSeek},
      {EBADF, CFileException::invalidFile},
      {ECONNRESET, CFileException::genericException},
  };
  for (const Row& row : rows) {
    // Names the errno value in a failure report, since the comparison itself prints only the two
    // causes.
    SCOPED_TRACE(row.error);
    EXPECT_EQ(CFileException::CauseFromOsError(row.error, "/tmp/x"), row.cause);
  }
}

TEST(FileException, MissingFileInExistingFolderIsNotFound) {
  // The folder has to exist on disk, because the rule looks at the folder to choose between the
  // two causes.
  ScratchFolder folder;
  EXPECT_EQ(CFileException::CauseFromOsError(ENOENT, (folder / "missing").c_str()),
            CFileException::fileNotFound);
  // A bare name lives in the current directory, which exists.
  EXPECT_EQ(CFileException::CauseFromOsError(ENOENT, "no-such-file-here"),
            CFileException::fileNotFound);
  // Here the folder is the root. Cutting the path before its last slash would leave an empty name,
  // which must still count as a folder that exists.
  EXPECT_EQ(CFileException::CauseFromOsError(ENOENT, "/no-such-file-at-root"),
            CFileException::fileNotFound);
}

TEST(FileException, MissingFolderIsBadPath) {
  ScratchFolder folder;
  // The same ENOENT gives the other cause because "nowhere" was never created inside the scratch
  // folder.
  EXPECT_EQ(CFileException::CauseFromOsError(ENOENT, (folder / "nowhere/file").c_str()),
            CFileException::badPath);
  // A "folder" that is a plain file does not hold files either.
  WriteFileBytes(folder / "plain", "x");
  // A check for mere existence would find "plain" and answer fileNotFound; the rule has to ask
  // whether it is a folder.
  EXPECT_EQ(CFileException::CauseFromOsError(ENOENT, (folder / "plain/file").c_str()),
            CFileException::badPath);
}

TEST(FileException, MessagesNameTheFile) {
  struct Row {
    int cause;
    const char* expected;
  };
  const Row rows[] = {
      {CFileException::fileNotFound, "/d/f.zip was not found."},
      {CFileException::accessDenied, "Access to /d/f.zip was denied."},
      {CFileException::sharingViolation, "A sharing violation occurred while accessing /d/f.zip."},
      {CFileException::diskFull, "Disk full while accessing /d/f.zip."},
      {CFileException::badPath, "/d/f.zip contains an invalid path."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cause);
    // The system error is 0 in each row, so the text has to come from the cause and the name
    // alone.
    CFileException error(row.cause, 0, "/d/f.zip");
    char buffer[256];
    // Starts at a value other than 0, so that the 0 expected below shows that GetErrorMessage
    // wrote it.
    unsigned help = 9;
    EXPECT_TRUE(error.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, row.expected);
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(error.ErrorMessage(), row.expected);
  }
}

// A null name and an empty one give the same words. They are put in unchanged, so the first
// message begins with a small letter.
TEST(FileException, MessageWithoutNameSaysUnnamedFile) {
  CFileException unnamed(CFileException::fileNotFound, ENOENT, nullptr);
  EXPECT_EQ(unnamed.ErrorMessage(), "an unnamed file was not found.");
  CFileException empty(CFileException::diskFull, ENOSPC, "");
  EXPECT_EQ(empty.ErrorMessage(), "Disk full while accessing an unnamed file.");
}

TEST(FileException, EveryCauseHasATextThatNamesTheFile) {
  // Runs one value past endOfFile, so that a number beyond that cause must also get a text with
  // the name in it.
  for (int cause = CFileException::none; cause <= CFileException::endOfFile + 1; ++cause) {
    SCOPED_TRACE(cause);
    const std::string text = CFileException(cause, 0, "/d/NAME").ErrorMessage();
    EXPECT_NE(text.find("/d/NAME"), std::string::npos);
    // A "%1" left in the text would mean that the name was not put in its place.
    EXPECT_EQ(text.find("%1"), std::string::npos);
  }
}

TEST(FileException, MessageIsCutToTheBuffer) {
  CFileException error(CFileException::fileNotFound, ENOENT, "/d/f");
  // Five bytes hold four characters and the closing null, so "/d/f was not found." is cut to
  // "/d/f" and the call still answers true.
  char buffer[5];
  EXPECT_TRUE(error.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/d/f");
}

TEST(FileException, MessageHoldsALongPathWhole) {
  // With its slash the path has 4001 characters, so building the message in a small fixed buffer
  // would cut it.
  const std::string path = "/" + std::string(4000, 'p');
  CFileException error(CFileException::accessDenied, EACCES, path.c_str());
  EXPECT_EQ(error.ErrorMessage(), "Access to " + path + " was denied.");
}

TEST(FileException, ThrowOsErrorThrowsAnExceptionWithCauseErrorAndPath) {
  ScratchFolder folder;
  // The folder "gone" does not exist, so ENOENT must become badPath here: throwing applies the
  // same folder rule as CauseFromOsError.
  const std::string path = folder / "gone/file";
  const CaughtFileError caught =
      CatchFileError([&] { CFileException::ThrowOsError(ENOENT, path.c_str()); });
  ASSERT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::badPath);
  EXPECT_EQ(caught.osError, ENOENT);
  EXPECT_EQ(caught.fileName, path);
}

TEST(FileException, ThrownExceptionIsCaughtAsCExceptionAndFreedByDelete) {
  bool caught = false;
  try {
    CFileException::ThrowOsError(EACCES, "/d/f");
  } catch (CException* error) {
    // Asked before Delete, since the object is gone afterwards. The exception is thrown as a
    // pointer, and whoever catches it has to free it.
    caught = error->IsKindOf(RUNTIME_CLASS(CFileException));
    error->Delete();  // the leak checker of the sanitizer build sees whether it was freed
  }
  EXPECT_TRUE(caught);
}

}  // namespace
