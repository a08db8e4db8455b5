// CFile reading, writing and positioning: the write buffer keeps every byte in order, and a
// write error that the buffer hid surfaces from the operation that hands the buffer on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/core/file.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/scratch_folder.h"

namespace {

// Compares what CFile answers with the size on disk and with the bytes read back afterwards. The
// fixture opens one path anew for each case, and the small Write and Read helpers pass strings
// through CFile. Fault tests install an NthFileFault once the file is open, so that only the
// operation under test fails, and CatchFileError collects cause, errno and path. Many sizes below
// derive from kBufferSize, which has to equal the buffer CFile really uses, or the edge cases miss
// the edge.
constexpr unsigned kBufferSize = 256 * 1024;  // the documented size of the write buffer

// The size of path on disk, as another reader of the file sees it.
uint64_t SizeOnDisk(const std::string& path) {
  struct stat status {};
  // A missing file answers 0 just as an empty one does.
  return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// Passes the length explicitly, so zero bytes inside the string are written too.
void Write(CFile& file, const std::string& bytes) {
  file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// The string is first as long as the request, then cut to what Read returned: asking for 10 bytes
// with 2 left gives a string of 2.
std::string Read(CFile& file, unsigned count) {
  std::string bytes(count, '\0');
  bytes.resize(file.Read(bytes.data(), count));
  return bytes;
}

class FileWriteBuffer : public ::testing::Test {
 protected:
  // modeCreate empties an existing file, so loops can reuse the path, provided that the previous
  // round closed m_file.
  void OpenNew(unsigned access = CFile::modeReadWrite) {
    ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeCreate | access));
  }

  // The order matters: m_path is built from m_folder, and m_file, declared last, is destroyed
  // first, while the folder still exists.
  ScratchFolder m_folder;
  std::string m_path = m_folder / "out.bin";
  CFile m_file;
};

TEST_F(FileWriteBuffer, ManySmallWritesAreSeenInOrderByEveryOperation) {
  OpenNew();
  std::string expected;
  // Records of 1 to 7 bytes, well past one buffer's worth in total.
  for (int i = 0; expected.size() < 3 * kBufferSize; ++i) {
    const std::string record = std::to_string(i % 9999999) + ",";
    // The lengths make records straddle a buffer's end. The numbers below 10000 take 48890 bytes;
    // records of 6 bytes follow, and the 213254 bytes left up to 262144 hold 35542 of them with 2
    // bytes over.
    Write(m_file, record);
    expected += record;
  }
  EXPECT_EQ(m_file.GetPosition(), expected.size());
  EXPECT_EQ(m_file.GetLength(), expected.size());
  EXPECT_EQ(m_file.Seek(0, CFile::begin), 0u);
  // Asks for ten bytes more than exist; the result and the position after it must both stop at the
  // end.
  EXPECT_EQ(Read(m_file, static_cast<unsigned>(expected.size()) + 10), expected);
  EXPECT_EQ(m_file.GetPosition(), expected.size());
  m_file.Close();
  EXPECT_EQ(ReadFileBytes(m_path), expected);
}

TEST_F(FileWriteBuffer, SmallWritesWaitInTheBufferUntilHandedOn) {
  OpenNew();
  Write(m_file, "abc");
  Write(m_file, "def");
  // The file exists but is empty: all six bytes are still in memory.
  EXPECT_EQ(SizeOnDisk(m_path), 0u);
  m_file.Flush();
  EXPECT_EQ(SizeOnDisk(m_path), 6u);
  EXPECT_EQ(ReadFileBytes(m_path), "abcdef");
}

TEST_F(FileWriteBuffer, LargeWritePassesThroughAfterWhatWasGathered) {
  OpenNew();
  const std::string big = RandomBytes(kBufferSize + 1000);
  Write(m_file, "head");
  Write(m_file, big);
  // Checked before Close, so the large write must have gone out at once, with the gathered bytes
  // ahead of it: 4 + 263144 = 263148.
  EXPECT_EQ(SizeOnDisk(m_path), 4 + big.size());
  m_file.Close();
  EXPECT_EQ(ReadFileBytes(m_path), "head" + big);
}

TEST_F(FileWriteBuffer, WritesAroundTheBufferSizeKeepEveryByte) {
  struct Row {
    size_t first;
    size_t second;
  };
  // The sums fall just below, on and just above the buffer size: 1 + (kBufferSize - 2) leaves one
  // byte free, 1 + (kBufferSize - 1) fills it exactly, and 1 + kBufferSize goes over. Rows with a
  // first size of 0 also try an empty write.
  const Row rows[] = {
      {1, kBufferSize - 2}, {1, kBufferSize - 1}, {1, kBufferSize},
      {0, kBufferSize - 1}, {0, kBufferSize},     {0, kBufferSize + 1},
      {kBufferSize - 1, 1}, {kBufferSize - 1, 2}, {kBufferSize, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.first) + " + " + std::to_string(row.second));
    OpenNew();
    const std::string first = RandomBytes(row.first, 1);
    const std::string second = RandomBytes(row.second, 2);
    Write(m_file, first);
    Write(m_file, second);
    Write(m_file, "end");
    // Asked before Close, so bytes still gathered have to be counted.
    EXPECT_EQ(m_file.GetLength(), row.first + row.second + 3);
    m_file.Close();
    EXPECT_EQ(ReadFileBytes(m_path), first + second + "end");
  }
}

TEST_F(FileWriteBuffer, SeekBackOverwritesInsideWhatWasWritten) {
  OpenNew();
  Write(m_file, "0123456789");
  // The file goes from 0123456789 to 01XY456789. The read then moves the position from 4 to 7, and
  // the seek from the end puts it on the last byte, 9.
  EXPECT_EQ(m_file.Seek(2, CFile::begin), 2u);
  Write(m_file, "XY");
  EXPECT_EQ(m_file.GetPosition(), 4u);
  EXPECT_EQ(m_file.GetLength(), 10u);
  EXPECT_EQ(Read(m_file, 3), "456");
  EXPECT_EQ(m_file.Seek(-1, CFile::end), 9u);
  // Overwrites the 9 and adds one byte, so the length becomes 11 and three back from there is 8.
  Write(m_file, "Z!");
  EXPECT_EQ(m_file.Seek(-3, CFile::current), 8u);
  EXPECT_EQ(m_file.SeekToEnd(), 11u);
  m_file.Close();
  EXPECT_EQ(ReadFileBytes(m_path), "01XY45678Z!");
}

TEST_F(FileWriteBuffer, SeekPastTheEndDoesNotLengthenTheFileUntilAWrite) {
  OpenNew();
  Write(m_file, "ab");
  EXPECT_EQ(m_file.Seek(100, CFile::begin), 100u);
  EXPECT_EQ(m_file.GetLength(), 2u);
  Write(m_file, "z");
  EXPECT_EQ(m_file.GetLength(), 101u);
  m_file.Close();
  // The gap from offset 2 to 99 reads as 98 zero bytes.
  EXPECT_EQ(ReadFileBytes(m_path), "ab" + std::string(98, '\0') + "z");
}

TEST_F(FileWriteBuffer, SeekBeforeTheStartIsABadSeek) {
  OpenNew();
  Write(m_file, "abc");
  // The position is 3, so four back would be -1. The refused seek leaves it at 3.
  const CaughtFileError caught = CatchFileError([&] { m_file.Seek(-4, CFile::current); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::badSeek);
  EXPECT_EQ(caught.fileName, m_path);
  EXPECT_EQ(m_file.GetPosition(), 3u);
}

TEST_F(FileWriteBuffer, ReadStopsAtTheEnd) {
  WriteFileBytes(m_path, "hello");
  ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeRead));
  EXPECT_EQ(Read(m_file, 3), "hel");
  EXPECT_EQ(Read(m_file, 10), "lo");
  // Reading at the end is no error; it gives nothing, again and again.
  EXPECT_EQ(Read(m_file, 10), "");
  // A null buffer is allowed when the count is zero.
  EXPECT_EQ(m_file.Read(nullptr, 0), 0u);
  EXPECT_EQ(m_file.GetPosition(), 5u);
}

TEST_F(FileWriteBuffer, DestructorHandsOnBufferedBytes) {
  {
    // The block ends without a Close, so the destructor alone has to write the bytes before they
    // are read back.
    CFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite));
    Write(file, "kept");
  }
  EXPECT_EQ(ReadFileBytes(m_path), "kept");
}

TEST_F(FileWriteBuffer, OperationsOnAClosedFileFailAsInvalidFile) {
  const std::function<void(CFile&)> operations[] = {
      [](CFile& file) { file.Write("x", 1); },         [](CFile& file) { Read(file, 1); },
      [](CFile& file) { file.Seek(0, CFile::begin); }, [](CFile& file) { file.GetPosition(); },
      [](CFile& file) { file.GetLength(); },
  };
  for (size_t i = 0; i < std::size(operations); ++i) {
    SCOPED_TRACE(i);
    // Not opened, and new for each operation, so no case depends on the one before.
    CFile file;
    const CaughtFileError caught = CatchFileError([&] { operations[i](file); });
    EXPECT_TRUE(caught.thrown);
    EXPECT_EQ(caught.cause, CFileException::invalidFile);
    EXPECT_EQ(caught.osError, EBADF);
  }
  // Unlike the operations above, these three accept a file that was not opened; an exception from
  // any of them would fail the test.
  CFile never;
  never.Close();
  never.Flush();
  never.Abort();
}

// Each operation that hands the buffer on, each with the write error it must report.
struct HandOnCase {
  const char* name;
  std::function<void(CFile&)> operation;
};

// Each runs with the 8 bytes of "gathered" waiting and the position behind them. The seek to 100
// is therefore outside the gathered bytes, and the read needs the read and write access that
// OpenNew gives by default.
const HandOnCase kHandOns[] = {
    {"Flush", [](CFile& file) { file.Flush(); }},
    // A seek among the gathered bytes keeps them gathered; one outside them hands them on.
    {"Seek", [](CFile& file) { file.Seek(100, CFile::begin); }},
    {"Read", [](CFile& file) { Read(file, 1); }},
    {"GetLength", [](CFile& file) { file.GetLength(); }},
    {"Close", [](CFile& file) { file.Close(); }},
};

TEST_F(FileWriteBuffer, WriteErrorSurfacesFromTheOperationThatHandsTheBufferOn) {
  struct ErrorCase {
    int error;
    int cause;
  };
  // Two errors with different causes show that the cause follows from the errno and is not fixed
  // per operation.
  const ErrorCase errors[] = {{ENOSPC, CFileException::diskFull}, {EIO, CFileException::hardIO}};
  for (const HandOnCase& handOn : kHandOns) {
    for (const ErrorCase& error : errors) {
      SCOPED_TRACE(std::string(handOn.name) + " errno " + std::to_string(error.error));
      OpenNew();
      CaughtFileError caught;
      {
        // The inner block ends the fault before the second Close below.
        const NthFileFault fault(
            {.operation = FileOperation::write, .keepsFailing = true, .error = error.error});
        Write(m_file, "gathered");  // only gathered: no error yet
        EXPECT_EQ(fault.Calls(), 0);
        caught = CatchFileError([&] { handOn.operation(m_file); });
        // A single attempt: the failed write is not repeated, not even by Close.
        EXPECT_EQ(fault.Calls(), 1);
      }
      EXPECT_TRUE(caught.thrown);
      EXPECT_EQ(caught.cause, error.cause);
      EXPECT_EQ(caught.osError, error.error);
      EXPECT_EQ(caught.fileName, m_path);
      // The error was reported once; closing now succeeds and leaves the file closed.
      EXPECT_FALSE(CatchFileError([&] { m_file.Close(); }).thrown);
      EXPECT_EQ(m_file.m_hFile, CFile::hFileNull);
      EXPECT_TRUE(m_file.GetFilePath().IsEmpty());
    }
  }
}

TEST_F(FileWriteBuffer, DiskFullMessageNamesTheFile) {
  OpenNew();
  const NthFileFault fault(
      {.operation = FileOperation::write, .keepsFailing = true, .error = ENOSPC});
  Write(m_file, "x");
  // Close is what hands on the "x", so the disk-full error and its message come from there.
  EXPECT_EQ(CatchFileError([&] { m_file.Close(); }).message,
            "Disk full while accessing " + m_path + ".");
}

TEST_F(FileWriteBuffer, LargeWriteReportsItsErrorAtOnce) {
  OpenNew();
  const NthFileFault fault(
      {.operation = FileOperation::write, .keepsFailing = true, .error = ENOSPC});
  // Exactly the buffer size is already enough for the write to bypass gathering, so Write itself
  // throws instead of a later Close.
  const std::string big(kBufferSize, 'b');
  const CaughtFileError caught = CatchFileError([&] { Write(m_file, big); });
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::diskFull);
}

TEST_F(FileWriteBuffer, FailedCloseStillClosesAndKeepsWhatWasHandedOn) {
  OpenNew();
  Write(m_file, "data");
  CaughtFileError caught;
  {
    // Only closing fails; the write that Close does first succeeds, which is why "data" is on disk
    // at the end.
    const NthFileFault fault(
        {.operation = FileOperation::close, .keepsFailing = true, .error = EIO});
    caught = CatchFileError([&] { m_file.Close(); });
  }
  EXPECT_TRUE(caught.thrown);
  EXPECT_EQ(caught.cause, CFileException::hardIO);
  EXPECT_EQ(caught.fileName, m_path);
  // The handle is given up even though closing failed. A second attempt on the same descriptor
  // could hit another file that has since received its number.
  EXPECT_EQ(m_file.m_hFile, CFile::hFileNull);
  EXPECT_FALSE(CatchFileError([&] { m_file.Close(); }).thrown);
  EXPECT_EQ(ReadFileBytes(m_path), "data");
}

TEST_F(FileWriteBuffer, AbortDropsTheWriteError) {
  OpenNew();
  const NthFileFault fault({.operation = FileOperation::write, .keepsFailing = true, .error = EIO});
  Write(m_file, "lost?");
  // The write fault is active, yet Abort throws nothing, where Close would report the error.
  EXPECT_FALSE(CatchFileError([&] { m_file.Abort(); }).thrown);
  EXPECT_EQ(m_file.m_hFile, CFile::hFileNull);
}

TEST_F(FileWriteBuffer, InjectedFaultsOfEachOperationCarryCauseAndPath) {
  struct Row {
    FileOperation operation;
    std::function<void(CFile&)> call;
    int error;
    int cause;
  };
  // Each call is valid on the open 7-byte file, so the injected fault is the only reason for it to
  // fail.
  const Row rows[] = {
      {FileOperation::read, [](CFile& file) { Read(file, 4); }, EIO, CFileException::hardIO},
      {FileOperation::seek, [](CFile& file) { file.Seek(1, CFile::begin); }, ESPIPE,
       CFileException::badSeek},
      {FileOperation::position, [](CFile& file) { file.GetPosition(); }, EIO,
       CFileException::hardIO},
      {FileOperation::length, [](CFile& file) { file.GetLength(); }, EIO, CFileException::hardIO},
  };
  WriteFileBytes(m_path, "content");
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.operation));
    ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeRead));
    // Fails the row's operation alone, so the Close at the end of the round still works while the
    // fault is active.
    const NthFileFault fault(
        {.operation = row.operation, .keepsFailing = true, .error = row.error});
    const CaughtFileError caught = CatchFileError([&] { row.call(m_file); });
    EXPECT_TRUE(caught.thrown);
    EXPECT_EQ(caught.cause, row.cause);
    EXPECT_EQ(caught.osError, row.error);
    EXPECT_EQ(caught.fileName, m_path);
    EXPECT_EQ(fault.LastPath(), m_path);
    m_file.Close();
  }
}

TEST_F(FileWriteBuffer, ReadFaultOnALaterCallKeepsTheEarlierBytes) {
  WriteFileBytes(m_path, "0123456789");
  ASSERT_TRUE(m_file.Open(m_path.c_str(), CFile::modeRead));
  // Calls count from 1: the first Read passes, and the second throws although bytes 4 to 7 exist.
  const NthFileFault fault(
      {.operation = FileOperation::read, .failingCall = 2, .keepsFailing = true, .error = EIO});
  EXPECT_EQ(Read(m_file, 4), "0123");
  EXPECT_TRUE(CatchFileError([&] { Read(m_file, 4); }).thrown);
}

}  // namespace
