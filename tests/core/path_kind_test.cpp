// What stands at a path, looked at without following a link, with its attribute word.
#include "platform/core/path_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/file_attributes.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

// Real entries in a scratch folder are queried through GetPathKind, which returns the kind and,
// when given a pointer, fills in an attribute word. The first test covers entries that exist and
// names that do not, for which missing is an ordinary result. The second makes the status query
// fail and expects an exception, so that a failure is not taken for absence.
TEST(PathKind, KindAndAttributesOfWhatStandsThere) {
  ScratchFolder folder;
  WriteFileBytes(folder / "file", "x");
  // chmod sets the exact mode whatever the umask left at creation; the expected read-only bit
  // depends on it.
  ASSERT_EQ(chmod((folder / "file").c_str(), 0644), 0);
  WriteFileBytes(folder / "locked", "x");
  ASSERT_EQ(chmod((folder / "locked").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((folder / "dir").c_str(), 0755), 0);
  // The relative target is resolved from the link's own folder and reaches the read-only file, so
  // following the link would give regularFile with the read-only bit.
  ASSERT_EQ(symlink("locked", (folder / "link").c_str()), 0);
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  struct Row {
    const char* name;
    PathKind kind;
    uint32_t attributes;
  };
  // A link's own word is taken, not its read-only target's.
  const Row rows[] = {
      {"file", PathKind::regularFile, kFileAttributeArchive},
      {"locked", PathKind::regularFile, kFileAttributeArchive | kFileAttributeReadOnly},
      {"dir", PathKind::directory, kFileAttributeDirectory},
      {"link", PathKind::symbolicLink, kFileAttributeArchive},
      {"fifo", PathKind::other, kFileAttributeArchive},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    uint32_t attributes = kInvalidFileAttributes;
    EXPECT_EQ(GetPathKind((folder / row.name).c_str(), &attributes), row.kind);
    EXPECT_EQ(attributes, row.attributes);
    EXPECT_EQ(GetPathKind((folder / row.name).c_str()), row.kind);
  }
  // Nothing there, also behind a file standing where a folder should: the word is not touched.
  for (const char* name : {"missing", "file/below"}) {
    SCOPED_TRACE(name);
    uint32_t attributes = kInvalidFileAttributes;
    EXPECT_EQ(GetPathKind((folder / name).c_str(), &attributes), PathKind::missing);
    EXPECT_EQ(attributes, kInvalidFileAttributes);
  }
}

TEST(PathKind, AFailedQueryThrowsWithThePath) {
  ScratchFolder folder;
  const std::string path = folder / "file";
  WriteFileBytes(path, "x");
  // The file exists by now, so the expected EIO comes from this fault; it must surface as the
  // cause hardIO, with the raw number kept in osError.
  const NthFileFault fault(
      {.operation = FileOperation::status, .keepsFailing = true, .error = EIO});
  const CaughtFileError error = CatchFileError([&] { GetPathKind(path.c_str()); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.cause, CFileException::hardIO);
  EXPECT_EQ(error.osError, EIO);
  EXPECT_EQ(error.fileName, path);
}

}  // namespace
