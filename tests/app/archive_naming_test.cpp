// Archive paths and entry names the Zip command derives from a file's path.
#include "app/commands/archive_naming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the naming functions against a table of paths, each with the archive path and entry name
// expected, and then with long and numbered names. Results are turned into std::string first, so
// that the comparisons are of text and not of pointers.
struct NamingCase {
  const char* path;
  const char* archivePath;
  const char* entryName;
};

class ArchiveNamingTest : public testing::TestWithParam<NamingCase> {};

TEST_P(ArchiveNamingTest, CutsAtTheFirstDotOfTheFileNameOnly) {
  const NamingCase& c = GetParam();
  EXPECT_EQ(std::string(ArchivePathFor(c.path)), c.archivePath);
  EXPECT_EQ(std::string(EntryNameFor(c.path)), c.entryName);
}

// The dot that counts is the first one after the last slash: backup.tar.gz gives backup.zip, while
// the dot in my.docs is left alone. In .profile that dot comes first, so nothing remains before
// .zip. For x.zip the archive path equals the source path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ArchiveNamingTest,
    testing::Values(NamingCase{"/data/report.txt", "/data/report.zip", "report.txt"},
                    NamingCase{"/data/backup.tar.gz", "/data/backup.zip", "backup.tar.gz"},
                    NamingCase{"/home/u/my.docs/report.txt", "/home/u/my.docs/report.zip",
                               "report.txt"},
                    NamingCase{"/home/u/my.docs/README", "/home/u/my.docs/README.zip", "README"},
                    NamingCase{"data/README", "data/README.zip", "README"},
                    NamingCase{"README", "README.zip", "README"},
                    NamingCase{"/data/.profile", "/data/.zip", ".profile"},
                    NamingCase{"report.txt", "report.zip", "report.txt"},
                    NamingCase{"/data/x.zip", "/data/x.zip", "x.zip"},
                    NamingCase{"/data/r\xC3\xA9sum\xC3\xA9.txt", "/data/r\xC3\xA9sum\xC3\xA9.zip",
                               "r\xC3\xA9sum\xC3\xA9.txt"},
                    NamingCase{"./a.b/c", "./a.b/c.zip", "c"}));

// The folder alone is 502 characters (1 + 300 + 1 + 200), well past the classic 260-character
// limit of Windows paths.
TEST(ArchiveNamingTest, LongPathsAreNeverCut) {
  const std::string folder = "/" + std::string(300, 'f') + "/" + std::string(200, 'g');
  EXPECT_EQ(std::string(ArchivePathFor(folder + "/report.txt")), folder + "/report.zip");
  EXPECT_EQ(std::string(EntryNameFor(folder + "/" + std::string(250, 'n'))), std::string(250, 'n'));
}

// An empty stem still gets its number, leading space included, and the dot in the folder's name
// does not attract it.
TEST(ArchiveNamingTest, NumberedNamesGoBeforeTheExtension) {
  EXPECT_EQ(std::string(NumberedArchivePath("dir/a.zip", 2)), "dir/a (2).zip");
  EXPECT_EQ(std::string(NumberedArchivePath("my.docs/.zip", 10)), "my.docs/ (10).zip");
}

}  // namespace
