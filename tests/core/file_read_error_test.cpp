// A read error of the system itself, met while CFile refills its read-ahead block: the
// descriptor is swapped for one that cannot be read, which only POSIX lets a test do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/core/file.h"
#include "platform/core/file_buffer.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr unsigned kBlockSize = FileBuffer::kReadBufferSize;

std::string Read(CFile& file, unsigned count) {
  std::string bytes(count, '\0');
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

TEST(FileReadError, SystemReadErrorLeavesThePositionWhereTheNextReadGoesOn) {
  // A descriptor of a folder fails every read with EISDIR: put over the file's descriptor
  // once the block is filled, it makes the refill of the next block fail in the middle of a
  // Read that takes the first block's last bytes.
  const ScratchFolder folder;
  const std::string path = folder / "data.bin";
  const std::string content = RandomBytes(2 * kBlockSize);
  WriteFileBytes(path, content);
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // Smaller than the block, so read through it.
  ASSERT_EQ(Read(file, kBlockSize - 100), content.substr(0, kBlockSize - 100));
  const int descriptor = static_cast<int>(file.m_hFile);
  const int kept = dup(descriptor);
  const int unreadable = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(kept, 0);
  ASSERT_GE(unreadable, 0);
  ASSERT_GE(dup2(unreadable, descriptor), 0);
  const CaughtFileError caught = CatchFileError([&] { Read(file, 2048); });
  ASSERT_GE(dup2(kept, descriptor), 0);
  ::close(kept);
  ::close(unreadable);
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.osError, EISDIR);
  EXPECT_EQ(caught.fileName, path);
  // The failed Read may have used up the block's last bytes; whatever it kept, the position
  // says where the next Read reads.
  const uint64_t position = file.GetPosition();
  EXPECT_EQ(Read(file, 16), content.substr(position, 16));
  EXPECT_EQ(file.GetPosition(), position + 16);
}

}  // namespace
