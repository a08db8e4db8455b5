// The replacement file where the folder takes files without a name (O_TMPFILE): nothing of it
// stands in the folder until Commit links it under the destination's name, with its final
// permissions and the user's ownership; where the folder refuses such files it is made under a
// name of its own as elsewhere; and a link planted at the destination before the link step is
// kept or replaced as the rename mode says, never followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/replacement_file.h"
#include "platform/core/fault_injection.h"
#include "platform/core/file_exception.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/file_metadata.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/posix/unnamed_files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Says yes to every question: a destination missing when the file is made is then never replaced.
class CYes : public CReplaceQuestion {
 public:
  bool MayReplace(const CString&) override { return true; }
};

// A fresh folder below base, removed with what it holds when the object goes.
class FolderBelow {
 public:
  explicit FolderBelow(const std::string& base) {
    std::string pattern = base + "/tolvane-unnamed-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~FolderBelow() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  FolderBelow(const FolderBelow&) = delete;
  FolderBelow& operator=(const FolderBelow&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string m_path;
};

struct Ownership {
  uid_t user;
  gid_t group;
};

Ownership OwnershipOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return {status.st_uid, status.st_gid};
}

struct FileSystemCase {
  const char* what;
  std::string base;  // a folder on that file system; the scratch folders' by default
  bool replaces;     // the destination stands there, and no question is asked
};

class UnnamedOnFileSystemTest : public testing::TestWithParam<FileSystemCase> {};

TEST_P(UnnamedOnFileSystemTest, NothingStandsUntilCommitThenTheFileHasItsModeAndOwner) {
  ScratchFolder scratch;
  const std::string base = GetParam().base.empty() ? scratch.path() : GetParam().base;
  if (!std::filesystem::is_directory(base)) GTEST_SKIP() << base << " is missing";
  const FolderBelow folder(base);
  ASSERT_FALSE(folder.path().empty());
  if (!FolderTakesUnnamedFiles(folder.path())) {
    GTEST_SKIP() << folder.path() << " takes no files without a name";
  }
  const std::string destination = folder / "a.txt";
  if (GetParam().replaces) WriteFileBytes(destination, "old");
  const std::vector<std::string> before = folder.List();
  const mode_t previousMask = umask(022);
  CYes yes;
  {
    // The widest permissions narrow the new file's, as a private source's do for its archive.
    CReplacementFile file(destination.c_str(), 0640, GetParam().replaces ? nullptr : &yes);
    file.File().Write("new data", 8);
    EXPECT_EQ(folder.List(), before);
    CFileStatus status;
    ASSERT_TRUE(file.File().GetStatus(status));
    EXPECT_EQ(status.m_mode & 07777, 0600u);
    file.File().Close();
    EXPECT_EQ(folder.List(), before);
    file.Commit();
  }
  umask(previousMask);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(destination), "new data");
  EXPECT_EQ(PermissionBits(destination), 0640u);
  const Ownership owner = OwnershipOf(destination);
  EXPECT_EQ(owner.user, geteuid());
  EXPECT_EQ(owner.group, getegid());
}

INSTANTIATE_TEST_SUITE_P(FileSystems, UnnamedOnFileSystemTest,
                         testing::Values(FileSystemCase{"ScratchNew", "", false},
                                         FileSystemCase{"ScratchReplaced", "", true},
                                         FileSystemCase{"TmpfsNew", "/dev/shm", false},
                                         FileSystemCase{"TmpfsReplaced", "/dev/shm", true}),
                         [](const testing::TestParamInfo<FileSystemCase>& param) {
                           return std::string(param.param.what);
                         });

// A file system that refuses files without a name answers as each of these kernels' file
// systems does: the file is then made under its own name, and the command goes on.
TEST(UnnamedReplacementTest, AFolderThatRefusesUnnamedFilesGetsANamedOne) {
  for (const int refusal : {EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(refusal);
    ScratchFolder folder;
    const std::string destination = folder / "a.txt";
    {
      const NthFileFault fault(
          {.operation = FileOperation::createUnnamed, .keepsFailing = true, .error = refusal});
      CReplacementFile file(destination.c_str());
      EXPECT_TRUE(fault.Fired());
      const std::string temporary(file.TemporaryPath());
      EXPECT_EQ(folder.List(),
                std::vector<std::string>{temporary.substr(folder.path().size() + 1)});
      EXPECT_EQ(PermissionBits(temporary), 0600u);
      file.File().Write("named", 5);
      file.File().Close();
      file.Commit();
    }
    EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFileBytes(destination), "named");
  }
}

// Any other failure to make the file is the command's failure, of the destination's name.
TEST(UnnamedReplacementTest, AnotherFailureToMakeTheFileNamesTheDestinationAndLeavesNothing) {
  ScratchFolder folder;
  if (!FolderTakesUnnamedFiles(folder.path())) GTEST_SKIP() << "no files without a name here";
  const std::string destination = folder / "a.txt";
  WriteFileBytes(destination, "old");
  const CaughtFailure failure = CatchFailure([&] {
    const NthFileFault fault({.operation = FileOperation::createUnnamed, .error = EIO});
    CReplacementFile file(destination.c_str());
  });
  EXPECT_EQ(failure.cause, CFileException::hardIO);
  EXPECT_EQ(failure.fileName, destination);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(destination), "old");
}

// Someone who may write the folder puts a link at the destination's name just before the file
// is linked there: to their own file elsewhere, by a symbolic link or a hard one.
struct PlantedLink {
  std::string at;
  std::string victim;
  bool symbolic = true;
};
PlantedLink planted;

int PlantAtLink(FileOperation operation, const char*) {
  if (operation != FileOperation::link || planted.at.empty()) return 0;
  if (planted.symbolic) {
    EXPECT_EQ(symlink(planted.victim.c_str(), planted.at.c_str()), 0);
  } else {
    EXPECT_EQ(link(planted.victim.c_str(), planted.at.c_str()), 0);
  }
  planted.at.clear();
  return 0;
}

struct PlantedCase {
  const char* what;
  bool symbolic;
  bool replaces;  // no question: whatever stands there is replaced
};

class PlantedLinkTest : public testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLinkTest, TheLinkIsKeptOrItselfReplacedAndItsTargetNeverChanges) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  const std::string victim = elsewhere / "secret";
  WriteFileBytes(victim, "someone else's data");
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  const std::string destination = folder / "a.txt";
  CYes yes;
  CaughtFailure failure;
  {
    CReplacementFile file(destination.c_str(), 0777, GetParam().replaces ? nullptr : &yes);
    file.File().Write("new data", 8);
    file.File().Close();
    planted = {destination, victim, GetParam().symbolic};
    const FileFaultHook previous = SetFileFaultHook(&PlantAtLink);
    failure = CatchFailure([&] { file.Commit(); });
    SetFileFaultHook(previous);
    EXPECT_TRUE(planted.at.empty()) << "nothing was linked";
  }
  EXPECT_EQ(ReadFileBytes(victim), "someone else's data");
  EXPECT_EQ(PermissionBits(victim), 0600u);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
  struct stat status {};
  ASSERT_EQ(lstat(destination.c_str(), &status), 0);
  if (GetParam().replaces) {
    EXPECT_FALSE(failure.thrown) << failure.message;
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(ReadFileBytes(destination), "new data");
  } else {
    EXPECT_EQ(failure.className, "CExistingFileException");
    EXPECT_EQ(failure.fileName, destination);
    EXPECT_EQ(S_ISLNK(status.st_mode), GetParam().symbolic);
    EXPECT_EQ(ReadFileBytes(destination), "someone else's data");
  }
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest,
                         testing::Values(PlantedCase{"SymbolicKept", true, false},
                                         PlantedCase{"HardKept", false, false},
                                         PlantedCase{"SymbolicReplaced", true, true},
                                         PlantedCase{"HardReplaced", false, true}),
                         [](const testing::TestParamInfo<PlantedCase>& param) {
                           return std::string(param.param.what);
                         });

// Takes the capability that linking a descriptor itself needs from the calling thread only:
// credentials are the thread's own to the kernel. FALSE when that fails.
bool DropDescriptorLinking() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective &= ~CAP_TO_MASK(CAP_DAC_READ_SEARCH);
  return syscall(SYS_capset, &header, data) == 0;
}

// Without the capability the file is linked through its descriptor's entry in /proc/self/fd,
// which leads to it alone, and lands under the destination's name all the same. The file is
// made before the capability goes: a kernel that lets a descriptor be linked by the credentials
// that opened it then refuses that too.
TEST(UnnamedReplacementTest, AThreadThatMayNotLinkADescriptorLinksItThroughProc) {
  ScratchFolder folder;
  if (!FolderTakesUnnamedFiles(folder.path())) GTEST_SKIP() << "no files without a name here";
  const std::string destination = folder / "a.txt";
  bool dropped = false;
  int refusal = 0;
  CaughtFailure failure;
  std::vector<std::string> whileWriting;
  std::thread without([&] {
    const int probe = open(folder.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    failure = CatchFailure([&] {
      CReplacementFile file(destination.c_str());
      file.File().Write("through proc", 12);
      file.File().Close();
      whileWriting = folder.List();
      dropped = DropDescriptorLinking();
      const std::string name = folder / "probe";
      refusal = linkat(probe, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
      unlink(name.c_str());
      file.Commit();
    });
    close(probe);
  });
  without.join();
  if (!dropped || refusal == 0) GTEST_SKIP() << "this thread may link a descriptor anyway";
  EXPECT_EQ(refusal, ENOENT);
  EXPECT_FALSE(failure.thrown) << failure.message;
  EXPECT_TRUE(whileWriting.empty());
  EXPECT_EQ(folder.List(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(destination), "through proc");
}

}  // namespace
