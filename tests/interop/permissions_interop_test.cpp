// Unix permissions both ways, under the umasks 022 and 077: the archive `tolvane zip` makes is
// no wider than its source; what it stores, Tolvane,
// Info-ZIP unzip and bsdtar give back; what Info-ZIP zip and Python's zipfile (writestr, with
// and without file-type bits) store, `tolvane unzip` gives back. Never wider than the stored
// mode, never setuid, setgid or sticky from Tolvane, never more than the umask allows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

struct Case {
  mode_t mode;
  mode_t umask;
};

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Runs argv in folder under umask, failing the test when it fails.
void RunUnder(mode_t umask, const std::vector<std::string>& argv, const std::string& folder) {
  std::vector<std::string> shell = {"sh", "-c", "umask " + Octal(umask) + " && exec \"$@\"", "sh"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  const ProcessResult result = RunProcess(shell, folder, {"LC_ALL=C.UTF-8"});
  ASSERT_EQ(result.exitStatus, 0) << argv[0] << ": " << result.err;
}

constexpr const char* kWritestr = R"(import sys, zipfile
mode = int(sys.argv[2], 8)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    info = zipfile.ZipInfo('f.txt')
    info.create_system = 3
    info.external_attr = (mode | (0o100000 if sys.argv[3] == 'typed' else 0)) << 16
    z.writestr(info, 'data')
)";

class PermissionsInteropTest : public testing::TestWithParam<Case> {
 protected:
  // Extracts archive with tolvane in a folder of its own under the case's umask; answers the
  // permissions f.txt got.
  mode_t TolvaneExtracts(const std::string& archive, const std::string& folderName) {
    const std::string out = m_folder / folderName;
    EXPECT_EQ(mkdir(out.c_str(), 0755), 0);
    RunUnder(GetParam().umask, {"cp", archive, out + "/a.zip"}, m_folder.path());
    RunUnder(GetParam().umask, {TOLVANE_BINARY, "unzip", "a.zip"}, out);
    return PermissionsOf(out + "/f.txt");
  }
  // What Tolvane's unzip must give: the stored permission bits less the umask.
  mode_t Expected() const { return GetParam().mode & 0777 & ~GetParam().umask; }

  ScratchFolder m_folder;
};

TEST_P(PermissionsInteropTest, TolvaneArchivesKeepTheModeWithEveryPeer) {
  for (const char* peer : {"unzip", "bsdtar"}) {
    if (!ProgramAvailable(peer)) GTEST_SKIP() << peer << " is not installed";
  }
  const mode_t mask = GetParam().umask;
  WriteFileBytes(m_folder / "f.txt", "data");
  ASSERT_EQ(chmod((m_folder / "f.txt").c_str(), GetParam().mode), 0);
  RunUnder(mask, {TOLVANE_BINARY, "zip", "-q", "f.txt"}, m_folder.path());
  const std::string archive = m_folder / "f.zip";
  // The archive gives group and others no more than the source does (Info-ZIP zip gives 0666
  // less the umask, whatever the source); the peers below read it as it is.
  EXPECT_EQ(PermissionsOf(archive), 0666 & ~mask & ((GetParam().mode & 0077) | 0700)) << "f.zip";

  EXPECT_EQ(TolvaneExtracts(archive, "tolvane-out"), Expected()) << "tolvane";
  // Info-ZIP unzip restores the stored permission bits as they are, without the umask and
  // without setuid (that takes -K); bsdtar without -p takes the umask off.
  ASSERT_EQ(mkdir((m_folder / "unzip-out").c_str(), 0755), 0);
  RunUnder(mask, {"unzip", "-q", archive, "-d", "unzip-out"}, m_folder.path());
  EXPECT_EQ(PermissionsOf(m_folder / "unzip-out/f.txt"), GetParam().mode & 0777) << "unzip";
  ASSERT_EQ(mkdir((m_folder / "bsdtar-out").c_str(), 0755), 0);
  RunUnder(mask, {"bsdtar", "--no-same-permissions", "-xf", archive, "-C", "bsdtar-out"},
           m_folder.path());
  EXPECT_EQ(PermissionsOf(m_folder / "bsdtar-out/f.txt"), Expected()) << "bsdtar";
}

TEST_P(PermissionsInteropTest, PeerArchivesGiveTheirModeToTolvane) {
  if (!ProgramAvailable("zip") || !ProgramAvailable("python3")) GTEST_SKIP() << "no peers";
  WriteFileBytes(m_folder / "f.txt", "data");
  ASSERT_EQ(chmod((m_folder / "f.txt").c_str(), GetParam().mode), 0);
  RunUnder(0, {"zip", "-q", "infozip.zip", "f.txt"}, m_folder.path());
  const std::string mode = Octal(GetParam().mode);
  RunUnder(0, {"python3", "-c", kWritestr, "typed.zip", mode, "typed"}, m_folder.path());
  RunUnder(0, {"python3", "-c", kWritestr, "bare.zip", mode, "bare"}, m_folder.path());
  for (const char* name : {"infozip", "typed", "bare"}) {
    const mode_t got = TolvaneExtracts(m_folder / (std::string(name) + ".zip"), name);
    EXPECT_EQ(got, Expected()) << name;
    EXPECT_EQ(got & 07000, 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(ModesAndUmasks, PermissionsInteropTest,
                         testing::Values(Case{0600, 022}, Case{0640, 022}, Case{0644, 022},
                                         Case{0755, 022}, Case{0444, 022}, Case{04755, 022},
                                         Case{0600, 077}, Case{0640, 077}, Case{0644, 077},
                                         Case{0755, 077}, Case{0444, 077}, Case{04755, 077}),
                         [](const testing::TestParamInfo<Case>& param) {
                           return "Mode" + Octal(param.param.mode) + "Umask" +
                                  Octal(param.param.umask);
                         });

// Info-ZIP zip of standard input stores the pipe's mode, 010600: the secret comes out as a
// regular file only its owner may read, as unzip gives it.
TEST(PipedPermissionsTest, PipedSecretStaysPrivate) {
  if (!ProgramAvailable("zip") || !ProgramAvailable("unzip")) GTEST_SKIP() << "no peers";
  ScratchFolder folder;
  RunUnder(022, {"sh", "-c", "echo secret | zip | cat > s.zip"}, folder.path());
  RunUnder(022, {TOLVANE_BINARY, "unzip", "s.zip"}, folder.path());
  struct stat status {};
  ASSERT_EQ(lstat((folder / "-").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileBytes(folder / "-"), "secret\n");
  ASSERT_EQ(mkdir((folder / "unzip-out").c_str(), 0755), 0);
  RunUnder(022, {"unzip", "-q", "s.zip", "-d", "unzip-out"}, folder.path());
  EXPECT_EQ(PermissionsOf(folder / "unzip-out/-"), 0600u);
}

// Files that are replaced keep their permissions: a 0600 archive zipped again, and a 0600 file
// unzipped over from an archive whose entry carries only the DOS word.
TEST(ReplacedPermissionsTest, RezippedArchiveAndUnzippedTargetStayPrivate) {
  ScratchFolder folder;
  WriteFileBytes(folder / "f.txt", "data");
  ASSERT_EQ(chmod((folder / "f.txt").c_str(), 0644), 0);
  RunUnder(022, {TOLVANE_BINARY, "zip", "-q", "f.txt"}, folder.path());
  ASSERT_EQ(chmod((folder / "f.zip").c_str(), 0600), 0);
  RunUnder(022, {TOLVANE_BINARY, "zip", "-fq", "f.txt"}, folder.path());
  EXPECT_EQ(PermissionsOf(folder / "f.zip"), 0600u);

  if (!ProgramAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  constexpr const char* kDosEntry = R"(import zipfile
with zipfile.ZipFile('dos.zip', 'w') as z:
    info = zipfile.ZipInfo('f.txt')
    info.create_system = 0
    info.external_attr = 0x20
    z.writestr(info, 'new data')
)";
  RunUnder(022, {"python3", "-c", kDosEntry}, folder.path());
  ASSERT_EQ(chmod((folder / "f.txt").c_str(), 0600), 0);
  RunUnder(022, {TOLVANE_BINARY, "unzip", "-f", "dos.zip"}, folder.path());
  EXPECT_EQ(ReadFileBytes(folder / "f.txt"), "new data");
  EXPECT_EQ(PermissionsOf(folder / "f.txt"), 0600u);
}

}  // namespace
