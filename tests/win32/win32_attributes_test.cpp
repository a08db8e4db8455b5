// The attribute word on Windows: the whole word as the system keeps it, and what Unzip may give
// back to a file.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/file_attributes.h"
#include "platform/core/path_kind.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/scratch_folder.h"

namespace {

DWORD SystemWord(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path.c_str()).c_str());
}

TEST(Win32Attributes, QueryGivesTheWholeWord) {
  ScratchFolder folder;
  const std::string path = folder / "a.txt";
  WriteFileBytes(path, "a");
  // Read-only last: Wine keeps "hidden" for an ordinary user only while the file is writable.
  const std::wstring systemPath = WideFromUtf8(path.c_str());
  SetFileAttributesW(systemPath.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  SetFileAttributesW(systemPath.c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(path.c_str()), 0x23u);
  EXPECT_EQ(GetFileAttributes(folder.path().c_str()) & kFileAttributeDirectory,
            kFileAttributeDirectory);
  EXPECT_EQ(GetFileAttributes((folder / "missing").c_str()), kInvalidFileAttributes);
}

// What a file's word says beyond "archive" or "normal", which Wine does not keep apart.
DWORD Marks(const std::string& path) {
  return SystemWord(path) &
         (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

TEST(Win32Attributes, StoredWordsGiveTheirSettableBits) {
  struct Row {
    uint32_t stored;
    DWORD given;
  };
  const Row rows[] = {
      {0x20, 0},
      {0x21, FILE_ATTRIBUTE_READONLY},
      {0x00, 0},
      {0x27, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {0x10, 0},  // a folder's bit cannot make a file a folder
      // An archive made on Unix: the owner's write bit of the mode in the high half.
      {0x81A40000u, 0},                        // 0100644
      {0x81240000u, FILE_ATTRIBUTE_READONLY},  // 0100444
      {0x81240020u, FILE_ATTRIBUTE_READONLY},
      // Whatever file type the mode names: a folder's, a pipe's, one without a type.
      {0x41ED0000u, 0},                        // 040755
      {0x11800000u, 0},                        // 010600
      {0x11000000u, FILE_ATTRIBUTE_READONLY},  // 010400
      {0x01000000u, FILE_ATTRIBUTE_READONLY},  // 0400
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.stored);
    ScratchFolder folder;
    const std::string path = folder / "f.txt";
    WriteFileBytes(path, "f");
    ASSERT_TRUE(SetFileAttributes(path.c_str(), row.stored));
    EXPECT_EQ(Marks(path), row.given);
  }
}

TEST(Win32Attributes, ReadOnlyFileCanBeMadeWritableAgain) {
  ScratchFolder folder;
  const std::string path = folder / "f.txt";
  WriteFileBytes(path, "f");
  ASSERT_TRUE(SetFileAttributes(path.c_str(), 0x21));
  ASSERT_TRUE(SetFileAttributes(path.c_str(), 0x20));
  EXPECT_EQ(Marks(path), 0u);
}

TEST(Win32Attributes, MissingFileCannotBeChanged) {
  ScratchFolder folder;
  EXPECT_FALSE(SetFileAttributes((folder / "missing").c_str(), 0x20));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Win32Attributes, PathKindsFromTheWord) {
  ScratchFolder folder;
  WriteFileBytes(folder / "f.txt", "f");
  uint32_t word = 0;
  EXPECT_EQ(GetPathKind((folder / "f.txt").c_str(), &word), PathKind::regularFile);
  EXPECT_EQ(word & kFileAttributeDirectory, 0u);
  EXPECT_EQ(GetPathKind(folder.path().c_str()), PathKind::directory);
  EXPECT_EQ(GetPathKind((folder / "missing").c_str()), PathKind::missing);
  EXPECT_EQ(GetPathKind((folder / "none\\x").c_str()), PathKind::missing);
}

}  // namespace
