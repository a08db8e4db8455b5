// Another user of a sticky folder (1777, as /tmp is) plants the name that a command run by root
// is about to make, hoping to be handed the result: whatever the commands leave under that name
// belongs to root, owner and group, and is no wider than it would have been without the planted
// file. Only root can plant a file of another owner for itself, so the cases run only as root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Case {
  const char* what;
  const char* planted;  // the name planted in the shared folder
  mode_t plantedMode;   // as its planter made it
  mode_t expectedMode;  // what the command's file must have under umask 022
  // Prepares the shared folder and runs the command there.
  std::function<void(const std::string& shared)> run;
};

const Case kCases[] = {
    {"zip of a private file", "secret.zip", 0666, 0600,
     [](const std::string& shared) {
       WriteFileBytes(shared + "/secret.txt", "root's secret");
       ASSERT_EQ(chmod((shared + "/secret.txt").c_str(), 0600), 0);
       ZipFiles({(shared + "/secret.txt").c_str()});
     }},
    {"unzip of an entry with a Unix mode", "install.sh", 0777, 0755,
     [](const std::string& shared) {
       WriteFileBytes(shared + "/install.zip",
                      ArchiveOf("install.sh", "echo installed\n",
                                {.externalAttr = 0100755u << 16, .versionMadeBy = 0x0314}));
       UnzipFirstEntry((shared + "/install.zip").c_str());
     }},
    {"unzip of an entry with the DOS word only", "notes.txt", 0666, 0644,
     [](const std::string& shared) {
       WriteFileBytes(shared + "/notes.zip", ArchiveOf("notes.txt", "root's notes"));
       UnzipFirstEntry((shared + "/notes.zip").c_str());
     }},
};

class PlantedNameTest : public testing::TestWithParam<Case> {};

TEST_P(PlantedNameTest, TheResultIsTheCallersNeverThePlanters) {
  if (geteuid() != 0) GTEST_SKIP() << "planting a file of another owner needs root";
  const passwd* planter = getpwnam("nobody");
  if (planter == nullptr) GTEST_SKIP() << "no user nobody to plant the file";
  const Case& row = GetParam();
  ScratchFolder folder;
  const std::string shared = folder / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string planted = shared + "/" + row.planted;
  WriteFileBytes(planted, "");
  ASSERT_EQ(chown(planted.c_str(), planter->pw_uid, planter->pw_gid), 0);
  ASSERT_EQ(chmod(planted.c_str(), row.plantedMode), 0);

  const mode_t previousMask = umask(022);
  const CaughtFailure failure = CatchFailure([&] { row.run(shared); });
  umask(previousMask);
  ASSERT_FALSE(failure.thrown) << failure.message;

  struct stat result {};
  ASSERT_EQ(lstat(planted.c_str(), &result), 0);
  ASSERT_TRUE(S_ISREG(result.st_mode));
  EXPECT_EQ(result.st_uid, geteuid());
  EXPECT_EQ(result.st_gid, getegid());
  EXPECT_EQ(result.st_mode & 07777, row.expectedMode);
  EXPECT_NE(ReadFileBytes(planted), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, PlantedNameTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* c = param.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
