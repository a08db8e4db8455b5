// The target path of an extraction and the test that keeps it inside the archive's folder.
#include "app/commands/unzip_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/commands/unsafe_entry_exception.h"
#include "archive/zip_exception.h"
#include "platform/core/file_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

// The archive lies in <scratch>/data; <scratch>/DATA and <scratch>/data/docs exist too.
class UnzipTargetTest : public testing::Test {
 protected:
  // The parent data comes before data/docs, as mkdir makes one level only. No test here writes
  // pack.zip, so the target is worked out from the archive's path and the folders alone.
  void SetUp() override {
    mkdir((m_root / "data").c_str(), 0755);
    mkdir((m_root / "DATA").c_str(), 0755);
    mkdir((m_root / "data/docs").c_str(), 0755);
  }
  std::string Archive() const { return m_root / "data/pack.zip"; }
  // Joins the text without resolving it, so expected names have to be given in their final form,
  // with forward slashes and no "." or "..".
  std::string Data(const std::string& name) const { return m_root / ("data/" + name); }

  ScratchFolder m_root;
};

struct AcceptedCase {
  const char* storedName;
  const char* target;  // below <scratch>/data/
};

// The fixture derives from plain testing::Test, so the parameter comes in through
// WithParamInterface; that way the TEST_F cases below can share the same fixture.
class AcceptedNameTest : public UnzipTargetTest,
                         public testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedNameTest, LandsInsideTheArchiveFolder) {
  EXPECT_EQ(std::string(UnzipTargetPath(Archive().c_str(), GetParam().storedName)),
            Data(GetParam().target));
}

// A name may climb as long as it ends below data: "docs/../report.txt" goes one level down, one
// up, and gives data/report.txt. A leading slash counts from data, not from the file system's
// root, and a backslash separates like a slash. The UTF-8 bytes have to come through unchanged.
INSTANTIATE_TEST_SUITE_P(Names, AcceptedNameTest,
                         testing::Values(AcceptedCase{"report.txt", "report.txt"},
                                         AcceptedCase{"docs/report.txt", "docs/report.txt"},
                                         AcceptedCase{"docs/../report.txt", "report.txt"},
                                         AcceptedCase{"./report.txt", "report.txt"},
                                         AcceptedCase{"/report.txt", "report.txt"},
                                         AcceptedCase{"docs\\report.txt", "docs/report.txt"},
                                         AcceptedCase{"docs\\..\\report.txt", "report.txt"},
                                         AcceptedCase{"r\xC3\xA9sum\xC3\xA9.txt",
                                                      "r\xC3\xA9sum\xC3\xA9.txt"}));

struct RefusedCase {
  const char* storedName;
  CUnsafeEntryException::Reason reason;
};

class RefusedNameTest : public UnzipTargetTest, public testing::WithParamInterface<RefusedCase> {};

// The values are copied out of the exception before Delete() releases it, and are compared after
// the try block. The entry name is expected as stored, backslashes and dots included, not in
// resolved form.
TEST_P(RefusedNameTest, IsABadArchiveOfTheReadingSide) {
  // This start value is also the expected reason of several rows, so it cannot show that nothing
  // was thrown; ADD_FAILURE below does that, and writing starts as true so that its check fails
  // too.
  CUnsafeEntryException::Reason reason = CUnsafeEntryException::folderEntry;
  int cause = 0;
  bool writing = true;
  try {
    UnzipTargetPath(Archive().c_str(), GetParam().storedName);
    ADD_FAILURE() << "accepted " << GetParam().storedName;
  } catch (CUnsafeEntryException* error) {
    reason = error->m_reason;
    cause = error->m_iCause;
    writing = error->m_bWriting;
    EXPECT_EQ(std::string(error->m_strFileName), Archive());
    EXPECT_EQ(std::string(error->m_strEntryName), GetParam().storedName);
    error->Delete();
  }
  EXPECT_EQ(reason, GetParam().reason);
  EXPECT_EQ(cause, CZipException::badZipFile);
  EXPECT_FALSE(writing);
}

// What counts is where the whole name ends. "docs/.." and "../data" both end at data itself, which
// is a folder and not a file, while "docs/../../report.txt" goes to depth 1, 0, then -1 and is
// outside. "../DATA/x" differs from data in case only and "../data2/x" merely begins with the same
// letters, so neither a caseless nor a bare prefix comparison would pass.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    testing::Values(RefusedCase{"", CUnsafeEntryException::folderEntry},
                    RefusedCase{"docs/", CUnsafeEntryException::folderEntry},
                    RefusedCase{".", CUnsafeEntryException::folderEntry},
                    RefusedCase{"docs/..", CUnsafeEntryException::folderEntry},
                    RefusedCase{"docs/.", CUnsafeEntryException::folderEntry},
                    RefusedCase{"../report.txt", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"docs/../../report.txt", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"../DATA/x", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"../data2/x", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"../data", CUnsafeEntryException::folderEntry},
                    RefusedCase{"docs\\", CUnsafeEntryException::folderEntry},
                    RefusedCase{"..\\report.txt", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"docs\\..\\..\\x", CUnsafeEntryException::outsideFolder},
                    RefusedCase{"docs/..\\..\\x", CUnsafeEntryException::outsideFolder}));

// "away/x" holds no "..", so its text alone looks harmless; only following the link on disk shows
// that it ends in DATA, beside the archive's folder.
TEST_F(UnzipTargetTest, FolderThatIsASymbolicLinkIsRefused) {
  MakeSymbolicLink(m_root / "DATA", Data("away"));
  const CaughtFailure failure = CatchFailure([&] { UnzipTargetPath(Archive().c_str(), "away/x"); });
  EXPECT_EQ(failure.className, "CUnsafeEntryException");
  EXPECT_EQ(failure.message, Archive() +
                                 ": the first entry \"away/x\" leads outside the archive's "
                                 "folder; nothing was extracted.");
}

TEST_F(UnzipTargetTest, RelativeArchivePathIsTakenFromTheCurrentFolder) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir((m_root / "data").c_str()), 0);
  // The current folder belongs to the whole process, so both results are collected first and
  // checked only after it has been put back.
  const std::string target(UnzipTargetPath("pack.zip", "report.txt"));
  const CaughtFailure refused = CatchFailure([] { UnzipTargetPath("pack.zip", "../x"); });
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(target, Data("report.txt"));
  EXPECT_EQ(refused.className, "CUnsafeEntryException");
}

// The missing folder is named as the entry gives it, relative to the archive's folder, and that
// folder as the archive's path gives it; the target is the file the dialog reports.
TEST_F(UnzipTargetTest, MissingFolderOnTheWayIsNamed) {
  // Of the two missing folders in "new/deeper/report.txt" only the first, "new", is named. The
  // second call runs inside data, where "pack.zip" has no folder part to quote, so the message
  // says "the current folder" instead of "data/".
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(m_root.path().c_str()), 0);
  const CaughtFailure nested =
      CatchFailure([] { UnzipTargetPath("data/pack.zip", "new/deeper/report.txt"); });
  ASSERT_EQ(chdir((m_root / "data").c_str()), 0);
  const CaughtFailure here = CatchFailure([] { UnzipTargetPath("pack.zip", "new/report.txt"); });
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(nested.className, "CMissingFolderException");
  EXPECT_EQ(nested.cause, CFileException::badPath);
  EXPECT_EQ(nested.fileName, "data/new/deeper/report.txt");
  EXPECT_EQ(nested.message,
            "data/pack.zip: the folder \"new\" named by the first entry does not exist in data/; "
            "nothing was extracted.");
  EXPECT_EQ(here.fileName, "new/report.txt");
  EXPECT_EQ(here.message,
            "pack.zip: the folder \"new\" named by the first entry does not exist in the "
            "current folder; nothing was extracted.");
}

TEST_F(UnzipTargetTest, LongNamesAreNotCut) {
  // 255 bytes is the longest single name that common Linux file systems take.
  const std::string name = std::string(255, 'n');
  EXPECT_EQ(std::string(UnzipTargetPath(Archive().c_str(), name.c_str())), Data(name));
}

TEST_F(UnzipTargetTest, PathTooLongForThePlatformIsABadPath) {
  std::string name;
  // Each part stays below the 255-byte limit for one name, but 20 * 251 + 1 = 5021 bytes exceed
  // Linux's 4096 for a path. The total length is thus what fails, and it is reported as a plain
  // CFileException although the folders do not exist either.
  for (int i = 0; i < 20; ++i) name += std::string(250, 'd') + "/";
  const CaughtFailure failure =
      CatchFailure([&] { UnzipTargetPath(Archive().c_str(), (name + "x").c_str()); });
  EXPECT_EQ(failure.className, "CFileException");
  EXPECT_EQ(failure.cause, CFileException::badPath);
}

}  // namespace
