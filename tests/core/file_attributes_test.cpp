// The DOS attribute word: built from a POSIX mode, and applied to a file's permissions.
#include "platform/core/file_attributes.h"
#include "platform/core/mode_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

uint32_t WithUnixMode(mode_t mode, uint32_t dosBits) {
  return (static_cast<uint32_t>(mode) << 16) | dosBits;
}

TEST(FileAttributes, WordFromMode) {
  struct Row {
    mode_t mode;
    uint32_t word;
  };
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
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive);
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive | kFileAttributeReadOnly);
  EXPECT_EQ(GetFileAttributes(folder.path().c_str()), kFileAttributeDirectory);
  EXPECT_EQ(GetFileAttributes((folder / "missing").c_str()), kInvalidFileAttributes);

  const NthFileFault fault(
      {.operation = FileOperation::status, .keepsFailing = true, .error = EIO});
  EXPECT_EQ(GetFileAttributes(path.c_str()), kInvalidFileAttributes);
}

TEST(FileAttributes, SetFileAttributesAppliesTheWordToPermissions) {
  struct Row {
    const char* what;
    mode_t before;
    uint32_t word;
    mode_t after;
  };
  const Row rows[] = {
      {"archive keeps", 0640, 0x20, 0640},
      {"normal keeps", 0640, 0x00, 0640},
      {"read-only removes every write", 0666, 0x21, 0444},
      {"not read-only gives the owner write", 0444, 0x20, 0644},
      {"hidden and system change nothing", 0600, 0x26, 0600},
      {"unix mode replaces", 0600, WithUnixMode(S_IFREG | 0755, 0x20), 0755},
      {"unix mode 0", 0644, WithUnixMode(S_IFREG | 0000, 0x20), 0000},
      {"unix mode with read-only", 0644, WithUnixMode(S_IFREG | 0664, 0x21), 0444},
      {"setuid never applied", 0644, WithUnixMode(S_IFREG | 04755, 0x20), 0755},
      {"setgid never applied", 0644, WithUnixMode(S_IFREG | 02755, 0x20), 0755},
      {"sticky never applied", 0644, WithUnixMode(S_IFREG | 01777, 0x20), 0777},
      {"setuid of the file cleared", 04755, 0x20, 0755},
      {"folder mode is not a file mode", 0600, WithUnixMode(S_IFDIR | 0777, 0x10), 0600},
      {"permission bits without file type", 0600, WithUnixMode(0777, 0x20), 0600},
  };
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(chmod(path.c_str(), row.before), 0);
    EXPECT_TRUE(SetFileAttributes(path.c_str(), row.word));
    EXPECT_EQ(PermissionsOf(path), row.after);
  }
}

TEST(FileAttributes, ReadOnlyWordRoundTripsThroughAFile) {
  ScratchFolder folder;
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  ASSERT_TRUE(SetFileAttributes(path.c_str(), kFileAttributeArchive | kFileAttributeReadOnly));
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive | kFileAttributeReadOnly);
  ASSERT_TRUE(SetFileAttributes(path.c_str(), kFileAttributeArchive));
  EXPECT_EQ(GetFileAttributes(path.c_str()), kFileAttributeArchive);
}

TEST(FileAttributes, SetFileAttributesAnswersFalseWhenTheFileCannotBeChanged) {
  ScratchFolder folder;
  EXPECT_FALSE(SetFileAttributes((folder / "missing").c_str(), 0x20));
  const std::string path = folder / "f";
  WriteFileBytes(path, "x");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  const NthFileFault fault(
      {.operation = FileOperation::setStatus, .keepsFailing = true, .error = EPERM});
  EXPECT_FALSE(SetFileAttributes(path.c_str(), 0x21));
  EXPECT_EQ(PermissionsOf(path), 0644u);
}

}  // namespace
