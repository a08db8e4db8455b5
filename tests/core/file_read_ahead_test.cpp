// CFile's read-ahead block: reads, seeks and writes around it see and change the bytes at the
// logical position, and read errors come from the Read that needs the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/file.h"
#include "platform/core/file_buffer.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/os_errors.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr unsigned kBlockSize = FileBuffer::kReadBufferSize;
constexpr unsigned kPieceSize = 2048;  // the commands' copy pieces

class FileReadAhead : public ::testing::Test {
 protected:
  // A file of three and a half blocks whose every byte differs from its neighbours'.
  void SetUp() override { WriteFileBytes(m_path, m_content); }

  void Open(unsigned access = CFile::modeRead) { ASSERT_TRUE(m_file.Open(m_path.c_str(), access)); }

  std::string Read(unsigned count) {
    std::string bytes(count, '\0');
    bytes.resize(m_file.Read(bytes.data(), count));
    return bytes;
  }
  // Reads count bytes in the commands' pieces, so that the block serves them.
  std::string ReadInPieces(unsigned count) {
    std::string bytes;
    while (bytes.size() < count) {
      const std::string piece =
          Read(std::min<unsigned>(kPieceSize, count - static_cast<unsigned>(bytes.size())));
      if (piece.empty()) break;
      bytes += piece;
    }
    return bytes;
  }
  // What a Read of count bytes at position must answer.
  std::string Expected(uint64_t position, unsigned count) const {
    return position >= m_content.size() ? ""
                                        : m_content.substr(static_cast<size_t>(position), count);
  }

  ScratchFolder m_folder;
  std::string m_path = m_folder / "data.bin";
  std::string m_content = RandomBytes(3 * kBlockSize + kBlockSize / 2);
  CFile m_file;
};

TEST_F(FileReadAhead, SeekThenReadSeesTheBytesAtTheTarget) {
  // Each row reads first, then seeks; the target lies inside the block, at its edges or
  // outside it, ahead or behind.
  struct Row {
    const char* name;
    unsigned firstRead;
    int64_t offset;
    CFile::SeekPosition from;
    uint64_t target;
  };
  const Row rows[] = {
      {"forward inside the block", 10, 30000, CFile::begin, 30000},
      {"forward from the position", 10, 500, CFile::current, 510},
      {"backward inside the block", 40000, 123, CFile::begin, 123},
      {"backward from the position", 40000, -39000, CFile::current, 1000},
      {"onto the read position", 100, 0, CFile::current, 100},
      {"to the block's start", 100, 0, CFile::begin, 0},
      {"to the block's last byte", 100, kBlockSize - 1, CFile::begin, kBlockSize - 1},
      {"just behind the block", 100, kBlockSize, CFile::begin, kBlockSize},
      {"past the block", 100, 2 * kBlockSize + 7, CFile::begin, 2 * kBlockSize + 7},
      {"from the end", 100, -5, CFile::end, 3 * kBlockSize + kBlockSize / 2 - 5},
      {"back into an earlier block", kBlockSize + 100, 50, CFile::begin, 50},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open();
    ASSERT_EQ(ReadInPieces(row.firstRead), Expected(0, row.firstRead));
    EXPECT_EQ(m_file.Seek(row.offset, row.from), row.target);
    EXPECT_EQ(m_file.GetPosition(), row.target);
    EXPECT_EQ(Read(kPieceSize), Expected(row.target, kPieceSize));
    EXPECT_EQ(Read(1), Expected(row.target + kPieceSize, 1));
    EXPECT_EQ(m_file.GetPosition(),
              std::min<uint64_t>(row.target + kPieceSize + 1, m_content.size()));
    m_file.Close();
  }
}

TEST_F(FileReadAhead, BackwardSeeksAcrossTheFileReadTheRightBytes) {
  // The end-record search's pattern: windows read from the end towards the start.
  Open();
  constexpr unsigned kWindow = 1028;
  for (uint64_t position = m_content.size() - kWindow;; position -= 3000) {
    SCOPED_TRACE(position);
    ASSERT_EQ(m_file.Seek(static_cast<int64_t>(position), CFile::begin), position);
    ASSERT_EQ(Read(kWindow), Expected(position, kWindow));
    ASSERT_EQ(Read(1), Expected(position + kWindow, 1));
    if (position < 3000) break;
  }
  // Reading on from the start after the jumps follows the file again.
  m_file.Seek(0, CFile::begin);
  std::string all;
  for (std::string piece; !(piece = Read(kPieceSize)).empty();) all += piece;
  EXPECT_EQ(all, m_content);
}

TEST_F(FileReadAhead, ReadsRightAfterAJumpKeepEveryByte) {
  // The reader's pattern: a jump to a record, the record read field by field, the same jump
  // again; sizes around the smaller block a jump reads, and reads going on behind it.
  constexpr unsigned kJumpBlockSize = 4 * 1024;  // what file_buffer.cpp reads ahead after a jump
  const unsigned sizes[] = {1,    4, 46, kJumpBlockSize - 1, kJumpBlockSize, kJumpBlockSize + 1,
                            16384};
  constexpr uint64_t kTarget = kBlockSize + 12345;
  for (unsigned size : sizes) {
    SCOPED_TRACE(size);
    Open();
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_EQ(m_file.Seek(static_cast<int64_t>(kTarget), CFile::begin), kTarget);
      ASSERT_EQ(Read(size), Expected(kTarget, size));
      ASSERT_EQ(Read(4), Expected(kTarget + size, 4));
    }
    EXPECT_EQ(ReadInPieces(kBlockSize), Expected(kTarget + size + 4, kBlockSize));
    EXPECT_EQ(m_file.GetPosition(), kTarget + size + 4 + kBlockSize);
    m_file.Close();
  }
}

TEST_F(FileReadAhead, ReadsCrossingTheBlockEndKeepEveryByte) {
  // Pieces whose sizes do not divide the block, a piece ending exactly on it, and reads at
  // and around the block size itself, which bypass the block.
  const unsigned sizes[] = {1, 7, 1000, kPieceSize, kBlockSize - 1, kBlockSize, kBlockSize + 1};
  for (unsigned size : sizes) {
    SCOPED_TRACE(size);
    Open();
    std::string all;
    for (std::string piece; !(piece = Read(size)).empty();) {
      ASSERT_EQ(piece, Expected(all.size(), size));
      all += piece;
      ASSERT_EQ(m_file.GetPosition(), all.size());
    }
    EXPECT_EQ(all.size(), m_content.size());
    m_file.Close();
  }
  // A read that starts inside the block and ends well behind it.
  Open();
  ASSERT_EQ(Read(kBlockSize - 10), Expected(0, kBlockSize - 10));
  EXPECT_EQ(Read(kBlockSize + 20), Expected(kBlockSize - 10, kBlockSize + 20));
  EXPECT_EQ(Read(kPieceSize), Expected(2 * kBlockSize + 10, kPieceSize));
}

TEST_F(FileReadAhead, WriteAfterReadsLandsAtTheLogicalPosition) {
  struct Row {
    const char* name;
    unsigned firstRead;
    int64_t seekTo;  // -1: no seek between the read and the write
  };
  const Row rows[] = {
      {"right after a small read", 100, -1},
      {"after reads into the second block", kBlockSize + kPieceSize, -1},
      {"after a read ending on the block's end", kBlockSize, -1},
      {"after a seek inside the block", 100, 5000},
      {"after a seek back inside the block", 9000, 20},
      {"after a seek past the block", 100, 2 * kBlockSize},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFileBytes(m_path, m_content);
    Open(CFile::modeReadWrite);
    ASSERT_EQ(ReadInPieces(row.firstRead), Expected(0, row.firstRead));
    if (row.seekTo >= 0) m_file.Seek(row.seekTo, CFile::begin);
    const uint64_t at = m_file.GetPosition();
    m_file.Write("WXYZ", 4);
    EXPECT_EQ(m_file.GetPosition(), at + 4);
    // Reading on continues behind the written bytes, which a read sees back too.
    EXPECT_EQ(Read(kPieceSize), Expected(at + 4, kPieceSize));
    m_file.Seek(static_cast<int64_t>(at) - 2, CFile::begin);
    EXPECT_EQ(Read(8), Expected(at - 2, 2) + "WXYZ" + Expected(at + 4, 2));
    m_file.Close();
    std::string expected = m_content;
    expected.replace(static_cast<size_t>(at), 4, "WXYZ");
    EXPECT_EQ(ReadFileBytes(m_path), expected);
  }
}

TEST_F(FileReadAhead, InjectedReadErrorComesFromTheCountedReadAlone) {
  // The fault counts Read calls, whether the block or the system serves them: the Reads
  // before the failing one get their bytes, the failing one throws and moves nothing, and the
  // next Read goes on where the failing one stood.
  for (int failing = 1; failing <= 40; failing += 13) {
    SCOPED_TRACE(failing);
    Open();
    CaughtFileError caught;
    uint64_t position = 0;
    {
      const NthFileFault fault(
          {.operation = FileOperation::read, .failingCall = failing, .error = kIoError});
      for (int call = 1; call < failing; ++call) {
        ASSERT_EQ(Read(kPieceSize), Expected(position, kPieceSize));
        position += kPieceSize;
      }
      caught = CatchFileError([&] { Read(kPieceSize); });
      EXPECT_TRUE(fault.Fired());
    }
    EXPECT_TRUE(caught.thrown);
    EXPECT_EQ(caught.cause, CFileException::hardIO);
    EXPECT_EQ(caught.osError, kIoError);
    EXPECT_EQ(caught.fileName, m_path);
    EXPECT_EQ(m_file.GetPosition(), position);
    EXPECT_EQ(Read(kPieceSize), Expected(position, kPieceSize));
    m_file.Close();
  }
}

}  // namespace
