// The DOS attribute word: built from a POSIX mode, and applied to a file's permissions.
#include "platform/core/file_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/core/file.h"
#include "platform/core/posix/attribute_word.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

// The mask drops the file type but keeps setuid, setgid and sticky, so a test notices if one of
// them survives.
mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

// The mode goes into the upper 16 bits and the DOS bits stay in the lower ones: 0100600 with 0x20
// gives 0x81800020.
uint32_t WithUnixMode(mode_t mode, uint32_t dosBits) {
  return (static_cast<uint32_t>(mode) << 16) | dosBits;
}

TEST(FileAttributes, WordFromMode) {
  struct Row {
    mode_t mode;
    uint32_t word;
  };
  // Only the owner's write bit decides read-only: 0200 gives 0x20, while 0077 gives 0x21 although
  // group and others may write. Folders get 0x10 in place of 0x20, and a link counts as a file.
  const Row rows[] = {
      {S_IFREG | 0644, 0x20}, {S_IFREG | 0444, 0x21},  {S_IFREG | 0200, 0x20},
      {S_IFREG | 0077, 0x21}, {S_IFREG | 04755, 0x20}, {S_IFDIR | 0755, 0x10},
      {S_IFDIR | 0555, 0x11}, {S_IFLNK | 0777, 0x20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    EXPECT_EQ(AttributesFromMode(row.mode), row.word);
  }
}

TEST(FileAttributes, GetFileAttributesOfFileFolderAndMissingPath) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  // The mode is set explicitly because the permissions of a new file depend on the umask of the
  // process.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive);
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive | kFileAttributeReadOnly);
  EXPECT_EQ(GetFileAttributes(folder.path().c_str()), kFileAttributeDirectory);
  EXPECT_EQ(GetFileAttributes((folder / "missing").c_str()), kInvalidFileAttributes);

  // The path exists and answered before, so the invalid value below comes from the failed status
  // query alone.
  const NthFileFault fault(
      {.operation = FileOperation::status, .keepsFailing = true, .error = EIO});
  EXPECT_EQ(GetFileAttributes(path.c_str()), kInvalidFileAttributes);
}

TEST(FileAttributes, PermissionsForAppliesTheWordToTheStartingPermissions) {
  struct Row {
    const char* what;
    uint32_t start;
    uint32_t word;
    uint32_t umask;
    uint32_t after;
  };
  // With an upper half of 0 the starting permissions are kept: read-only removes 0222, otherwise
  // the owner gets write, so 0444 becomes 0644. The umask does not touch them. A stored mode
  // replaces them and is cut by the umask: 0755 under 077 gives 0700. A regular file's mode with
  // no permissions still counts as stored, since its type bits are set, and gives 0000. Type bits
  // that match no file type fall back to the starting permissions.
  const Row rows[] = {
      {"archive keeps", 0640, 0x20, 022, 0640},
      {"normal keeps", 0640, 0x00, 022, 0640},
      {"read-only removes every write", 0666, 0x21, 022, 0444},
      {"not read-only gives the owner write", 0444, 0x20, 022, 0644},
      {"hidden and system change nothing", 0600, 0x26, 022, 0600},
      {"start beyond the umask stays", 0666, 0x20, 077, 0666},
      {"unix mode replaces", 0600, WithUnixMode(S_IFREG | 0755, 0x20), 022, 0755},
      {"unix mode less the umask", 0600, WithUnixMode(S_IFREG | 0755, 0x20), 077, 0700},
      {"unix mode 0", 0644, WithUnixMode(S_IFREG | 0000, 0x20), 022, 0000},
      {"unix mode with read-only", 0644, WithUnixMode(S_IFREG | 0664, 0x21), 0, 0444},
      {"setuid never applied", 0644, WithUnixMode(S_IFREG | 04755, 0x20), 022, 0755},
      {"setgid never applied", 0644, WithUnixMode(S_IFREG | 02755, 0x20), 022, 0755},
      {"sticky never applied", 0644, WithUnixMode(S_IFREG | 01777, 0x20), 0, 0777},
      {"setuid of the start cleared", 04755, 0x20, 022, 0755},
      // A mode stored with another file type still gives its permission bits.
      {"pipe's mode", 0644, WithUnixMode(S_IFIFO | 0600, 0x20), 022, 0600},
      {"character device's mode", 0644, WithUnixMode(S_IFCHR | 0600, 0x20), 022, 0600},
      {"socket's mode", 0644, WithUnixMode(S_IFSOCK | 0600, 0x20), 022, 0600},
      {"folder's mode less the umask", 0600, WithUnixMode(S_IFDIR | 0777, 0x10), 022, 0755},
      {"link's mode less the umask", 0600, WithUnixMode(S_IFLNK | 0777, 0x20), 027, 0750},
      {"pipe's setuid never applied", 0644, WithUnixMode(S_IFIFO | 04700, 0x20), 0, 0700},
      {"type bits of no file type", 0640, WithUnixMode(0170000 | 0777, 0x20), 022, 0640},
      {"permission bits without file type", 0644, WithUnixMode(0600, 0x00), 022, 0600},
      {"bits without type less the umask", 0600, WithUnixMode(0777, 0x00), 027, 0750},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The row lists start before word, but the function takes the word first. Both are uint32_t,
    // so the compiler would not report a swap.
    EXPECT_EQ(PermissionsFor(row.word, row.start, row.umask), row.after);
  }
}

TEST(FileAttributes, SetFileAttributesAppliesTheWordByPath) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  // Setuid is set on purpose: 04640 must become 0440, losing setuid as well as the write bit.
  ASSERT_EQ(chmod(path.c_str(), 04640), 0);
  ASSERT_TRUE(SetFileAttributes(path.c_str(), kFileAttributeArchive | kFileAttributeReadOnly));
  EXPECT_EQ(PermissionsOf(path), 0440u);
  // The stored mode replaces the 0440 left by the previous step, so the owner's write bit returns.
  ASSERT_TRUE(SetFileAttributes(path.c_str(), WithUnixMode(0100600, 0x20)));
  EXPECT_EQ(PermissionsOf(path), 0600u);
  EXPECT_FALSE(SetFileAttributes((folder / "missing").c_str(), 0x20));
}

TEST(FileAttributes, SetAttributesChangesTheOpenFile) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  CFile file;
  // Opening for reading is enough, as changing permissions depends on owning the file and not on
  // write access through the handle.
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  ASSERT_TRUE(file.SetAttributes(kFileAttributeArchive | kFileAttributeReadOnly));
  EXPECT_EQ(PermissionsOf(path), 0440u);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive | kFileAttributeReadOnly);
  // Clearing read-only gives write back to the owner alone: 0440 becomes 0640. A write bit that
  // group or others had lost would not return.
  ASSERT_TRUE(file.SetAttributes(kFileAttributeArchive));
  EXPECT_EQ(PermissionsOf(path), 0640u);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive);
}

TEST(FileAttributes, SetAttributesAnswersFalseWhenTheFileCannotBeChanged) {
  // A CFile that was never opened has no file to change, so the answer is false.
  CFile closed;
  EXPECT_FALSE(closed.SetAttributes(0x20));
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // The fault is set up after the file is open, so it meets only the SetAttributes call.
  const NthFileFault fault(
      {.operation = FileOperation::setStatus, .keepsFailing = true, .error = EPERM});
  EXPECT_FALSE(file.SetAttributes(0x21));
  // errno is checked before PermissionsOf, whose stat call could overwrite it.
  EXPECT_EQ(errno, EPERM);
  // Had the word been applied, 0644 would have become 0444.
  EXPECT_EQ(PermissionsOf(path), 0644u);
}

}  // namespace
