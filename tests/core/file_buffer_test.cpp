// FileBuffer over a fake channel that records its calls: small reads and writes cost one raw
// call per block or buffer, moves inside the block cost none, and a write after reads puts the
// system's position back where the caller stands. The same class serves every CFile backend,
// so these tests run on every system.
#include "platform/core/file_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/caught_file_error.h"
#include "tests/support/os_errors.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr size_t kWriteBufferSize = FileBuffer::kWriteBufferSize;
constexpr size_t kBlockSize = FileBuffer::kReadBufferSize;
constexpr size_t kJumpBlockSize = FileBuffer::kJumpBlockSize;

// A file in memory with a system position, which records the size of every raw call.
class FakeChannel : public FileChannel {
 public:
  explicit FakeChannel(std::string content = "") : m_content(std::move(content)) {}

  void WriteAll(const char* bytes, size_t count) const override {
    if (m_failWrites) CFileException::ThrowOsError(kDiskFullError, "fake");
    writes.push_back(count);
    Put(bytes, count);
  }
  void WriteWhatGoes(const char* bytes, size_t count) const noexcept override {
    Put(bytes, std::min(count, m_bytesThatGo));
  }
  size_t ReadOnce(char* bytes, size_t count) const override {
    if (m_failReads) CFileException::ThrowOsError(kIoError, "fake");
    reads.push_back(count);
    const size_t got =
        m_position >= m_content.size() ? 0 : std::min(count, m_content.size() - m_position);
    std::copy_n(m_content.data() + m_position, got, bytes);
    m_position += got;
    return got;
  }
  void MoveBack(size_t count) const override {
    movesBack.push_back(count);
    m_position -= count;
  }

  const std::string& content() const { return m_content; }
  size_t position() const { return m_position; }
  void FailWrites() { m_failWrites = true; }
  void FailReads() { m_failReads = true; }
  void LetOnlyGo(size_t count) { m_bytesThatGo = count; }

  mutable std::vector<size_t> writes;
  mutable std::vector<size_t> reads;
  mutable std::vector<size_t> movesBack;

 private:
  void Put(const char* bytes, size_t count) const {
    if (m_content.size() < m_position + count) m_content.resize(m_position + count);
    m_content.replace(m_position, count, bytes, count);
    m_position += count;
  }

  mutable std::string m_content;
  mutable size_t m_position = 0;
  bool m_failWrites = false;
  bool m_failReads = false;
  size_t m_bytesThatGo = SIZE_MAX;
};

void Write(FileBuffer& buffer, const FakeChannel& channel, const std::string& bytes) {
  buffer.Write(channel, bytes.data(), bytes.size());
}

std::string Read(FileBuffer& buffer, const FakeChannel& channel, size_t count) {
  std::string bytes(count, '\0');
  bytes.resize(buffer.Read(channel, bytes.data(), count));
  return bytes;
}

TEST(FileBufferTest, FieldWritesReachTheSystemOneBufferAtATime) {
  FakeChannel channel;
  FileBuffer buffer;
  std::string expected;
  while (expected.size() < 2 * kWriteBufferSize) {
    const std::string field = std::to_string(expected.size() % 9973) + ";";
    Write(buffer, channel, field);
    expected += field;
  }
  // Every call but the last handed on a buffer that the next field would have overflowed.
  ASSERT_EQ(channel.writes.size(), 2u);
  for (size_t size : channel.writes) EXPECT_GT(size, kWriteBufferSize - 5);
  EXPECT_EQ(buffer.LengthAfterHandingOn(channel.content().size()), expected.size());
  buffer.HandOn(channel);
  EXPECT_EQ(channel.writes.size(), 3u);
  EXPECT_EQ(channel.content(), expected);
  EXPECT_EQ(buffer.Position(), expected.size());
  buffer.HandOn(channel);
  EXPECT_EQ(channel.writes.size(), 3u) << "an empty buffer made a call";
}

TEST(FileBufferTest, FieldReadsCostOneCallPerBlockAndSmallerOnesAfterAJump) {
  const std::string content = RandomBytes(3 * kBlockSize);
  FakeChannel channel(content);
  FileBuffer buffer;
  std::string all;
  for (std::string field; !(field = Read(buffer, channel, 32)).empty();) all += field;
  EXPECT_EQ(all, content);
  EXPECT_EQ(channel.reads, (std::vector<size_t>{kBlockSize, kBlockSize, kBlockSize, kBlockSize}));
  // After a jump a small read asks for a small block; reading on asks for whole ones again.
  buffer.LeaveBlock(channel);
  channel.reads.clear();
  buffer.MovedTo(1000);
  channel.MoveBack(channel.position() - 1000);
  EXPECT_EQ(Read(buffer, channel, 30), content.substr(1000, 30));
  EXPECT_EQ(Read(buffer, channel, kJumpBlockSize), content.substr(1030, kJumpBlockSize));
  EXPECT_EQ(channel.reads, (std::vector<size_t>{kJumpBlockSize, kBlockSize}));
}

TEST(FileBufferTest, MovesInsideTheBlockCostNoCallAndAWriteAfterThemPutsThePositionBack) {
  const std::string content = RandomBytes(2 * kBlockSize);
  FakeChannel channel(content);
  FileBuffer buffer;
  ASSERT_EQ(Read(buffer, channel, 10), content.substr(0, 10));
  // The block's start, a byte inside it, its end, and two targets outside it.
  EXPECT_TRUE(buffer.MoveInsideBlock(0, false));
  EXPECT_TRUE(buffer.MoveInsideBlock(500, true));
  EXPECT_EQ(buffer.Position(), 500u);
  EXPECT_TRUE(buffer.MoveInsideBlock(static_cast<int64_t>(kBlockSize), false));
  EXPECT_FALSE(buffer.MoveInsideBlock(static_cast<int64_t>(kBlockSize) + 1, false));
  EXPECT_FALSE(buffer.MoveInsideBlock(-1, false));
  EXPECT_EQ(buffer.Position(), kBlockSize);
  ASSERT_TRUE(buffer.MoveInsideBlock(700, false));
  EXPECT_EQ(Read(buffer, channel, 20), content.substr(700, 20));
  EXPECT_EQ(channel.reads.size(), 1u);
  EXPECT_TRUE(channel.movesBack.empty());
  Write(buffer, channel, "WXYZ");
  EXPECT_EQ(channel.movesBack, std::vector<size_t>{kBlockSize - 720});
  EXPECT_EQ(channel.position(), 720u);
  EXPECT_FALSE(buffer.MoveInsideBlock(0, false)) << "the block outlived the write";
  buffer.HandOn(channel);
  EXPECT_EQ(channel.content(), content.substr(0, 720) + "WXYZ" + content.substr(724));
  EXPECT_EQ(buffer.Position(), 724u);
}

// A writer that goes back to fill in a header it wrote, and on to where it stopped, changes the
// gathered bytes without a call; handed on while the position stands among them, the system's
// position is put back there, so that what is written next lands there too.
TEST(FileBufferTest, MovesAmongTheGatheredBytesCostNoCallAndAHandOnPutsThePositionBack) {
  FakeChannel channel;
  FileBuffer buffer;
  Write(buffer, channel, "HEAD....data");
  ASSERT_TRUE(buffer.MoveInsideBlock(4, false));
  Write(buffer, channel, "1234");
  EXPECT_EQ(buffer.Position(), 8u);
  EXPECT_EQ(buffer.LengthAfterHandingOn(0), 12u) << "moved back, the gathered bytes still count";
  ASSERT_TRUE(buffer.MoveInsideBlock(12, false));
  Write(buffer, channel, "+tail");
  EXPECT_FALSE(buffer.MoveInsideBlock(18, false)) << "behind the gathered bytes";
  ASSERT_TRUE(buffer.MoveInsideBlock(-1, true));
  EXPECT_EQ(buffer.Position(), 16u);
  EXPECT_TRUE(channel.writes.empty());
  ASSERT_TRUE(buffer.MoveInsideBlock(0, false));
  Write(buffer, channel, "h");
  buffer.HandOn(channel);
  EXPECT_EQ(channel.writes, std::vector<size_t>{17});
  EXPECT_EQ(channel.movesBack, std::vector<size_t>{16});
  EXPECT_EQ(channel.position(), 1u);
  Write(buffer, channel, "e");
  buffer.HandOn(channel);
  EXPECT_EQ(channel.content(), "heAD1234data+tail");
  EXPECT_EQ(buffer.Position(), 2u);
  EXPECT_FALSE(buffer.MoveInsideBlock(1, false)) << "nothing is gathered once handed on";
}

TEST(FileBufferTest, AFailedHandOnIsReportedOnceAndAFailedReadKeepsThePosition) {
  FakeChannel channel(RandomBytes(kBlockSize));
  FileBuffer buffer;
  ASSERT_EQ(Read(buffer, channel, kBlockSize - 4).size(), kBlockSize - 4);
  // The refill fails after the block's last four bytes were taken.
  channel.FailReads();
  std::string bytes(100, '\0');
  const CaughtFileError readError =
      CatchFileError([&] { buffer.Read(channel, bytes.data(), bytes.size()); });
  EXPECT_TRUE(readError.thrown);
  EXPECT_EQ(readError.osError, kIoError);
  EXPECT_EQ(buffer.Position(), kBlockSize);
  EXPECT_EQ(bytes.substr(0, 4), channel.content().substr(kBlockSize - 4));

  Write(buffer, channel, "gathered");
  channel.FailWrites();
  const CaughtFileError writeError = CatchFileError([&] { buffer.HandOn(channel); });
  EXPECT_TRUE(writeError.thrown);
  EXPECT_EQ(writeError.osError, kDiskFullError);
  EXPECT_FALSE(CatchFileError([&] { buffer.HandOn(channel); }).thrown);
  EXPECT_EQ(buffer.LengthAfterHandingOn(kBlockSize), kBlockSize);
}

TEST(FileBufferTest, HandingOnWhatGoesKeepsThePartTheSystemTookAndDropsTheRest) {
  FakeChannel channel;
  FileBuffer buffer;
  Write(buffer, channel, "kept and lost");
  channel.LetOnlyGo(4);
  buffer.HandOnWhatGoes(channel);
  EXPECT_EQ(channel.content(), "kept");
  EXPECT_EQ(buffer.LengthAfterHandingOn(4), 4u) << "the dropped bytes still counted";
  buffer.HandOn(channel);
  EXPECT_TRUE(channel.writes.empty());
}

}  // namespace
