// FileBuffer: the read-ahead block and the write buffer over a FileChannel.
#include "platform/core/file_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/exception.h"

namespace {

// A buffer of size bytes; throws CMemoryException when there is no memory for it.
std::unique_ptr<char[]> AllocateBuffer(size_t size) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (!buffer) ThrowMemoryException();
  return buffer;
}

}  // namespace

uint64_t FileBuffer::LengthAfterHandingOn(uint64_t systemLength) const {
  // Gathered bytes lengthen the file once handed on.
  const uint64_t gatheredEnd = m_position - m_pendingBefore + m_pendingBytes;
  return m_pendingBytes > 0 ? std::max(systemLength, gatheredEnd) : systemLength;
}

void FileBuffer::Write(const FileChannel& channel, const char* bytes, size_t count) {
  if (m_readBytes > 0) DropBlock(channel);
  if (m_pendingBefore + count > kWriteBufferSize) HandOn(channel);
  if (count >= kWriteBufferSize) {
    channel.WriteAll(bytes, count);
  } else if (count > 0) {
    if (!m_writeBuffer) m_writeBuffer = AllocateBuffer(kWriteBufferSize);
    std::memcpy(m_writeBuffer.get() + m_pendingBefore, bytes, count);
    m_pendingBefore += count;
    m_pendingBytes = std::max(m_pendingBytes, m_pendingBefore);
  }
  m_position += count;
}

void FileBuffer::HandOn(const FileChannel& channel) {
  if (m_pendingBytes == 0) return;
  const size_t count = m_pendingBytes;
  const size_t behind = m_pendingBytes - m_pendingBefore;
  m_pendingBytes = 0;
  m_pendingBefore = 0;
  channel.WriteAll(m_writeBuffer.get(), count);
  if (behind > 0) channel.MoveBack(behind);
}

void FileBuffer::HandOnWhatGoes(const FileChannel& channel) noexcept {
  if (m_pendingBytes == 0) return;
  channel.WriteWhatGoes(m_writeBuffer.get(), m_pendingBytes);
  m_pendingBytes = 0;
  m_pendingBefore = 0;
}

size_t FileBuffer::Read(const FileChannel& channel, char* bytes, size_t count) {
  size_t total = 0;
  // What the block holds is used first; a request at least as large as the block is read
  // straight into the caller's buffer, anything smaller through a new block. Right after a
  // jump nothing says that reading goes on from there (the end-record search steps
  // backwards), so the block read there is small, and a request larger than that is read
  // straight. The position follows every byte taken, so that a read error thrown on the way
  // leaves it where the system and the block stand and the next Read goes on from there.
  while (total < count) {
    const size_t blockSize = m_readSequential ? kReadBufferSize : kJumpBlockSize;
    if (m_readUsed < m_readBytes) {
      const size_t take = std::min(count - total, m_readBytes - m_readUsed);
      std::memcpy(bytes + total, m_readBuffer.get() + m_readUsed, take);
      m_readUsed += take;
      m_position += take;
      total += take;
    } else if (count - total >= blockSize) {
      // The used-up block no longer lies behind the position.
      m_readBytes = 0;
      m_readUsed = 0;
      total += ReadStraight(channel, bytes + total, count - total);
      m_readSequential = true;
      break;
    } else {
      const bool gotBytes = ReadAhead(channel, blockSize);
      m_readSequential = true;
      if (!gotBytes) break;
    }
  }
  return total;
}

size_t FileBuffer::ReadStraight(const FileChannel& channel, char* bytes, size_t count) {
  size_t total = 0;
  while (total < count) {
    const size_t got = channel.ReadOnce(bytes + total, count - total);
    if (got == 0) break;
    total += got;
    m_position += got;
  }
  return total;
}

bool FileBuffer::ReadAhead(const FileChannel& channel, size_t size) {
  if (!m_readBuffer) m_readBuffer = AllocateBuffer(kReadBufferSize);
  m_readBytes = 0;
  m_readUsed = 0;
  // One system call: a short count is not the end of the file, only a call that finds nothing.
  m_readBytes = channel.ReadOnce(m_readBuffer.get(), size);
  return m_readBytes > 0;
}

bool FileBuffer::MoveInsideBlock(int64_t offset, bool fromPosition) {
  // The reader positions the file before each window it reads, mostly where the previous one
  // ended, and the writer goes back to a header it wrote and on to where it stopped: such a
  // move stays inside the block or among the gathered bytes.
  const size_t before = m_readBytes > 0 ? m_readUsed : m_pendingBefore;
  const size_t extent = m_readBytes > 0 ? m_readBytes : m_pendingBytes;
  if (extent == 0) return false;
  const uint64_t start = m_position - before;
  const int64_t target = fromPosition ? static_cast<int64_t>(m_position) + offset : offset;
  if (target < 0 || static_cast<uint64_t>(target) < start ||
      static_cast<uint64_t>(target) > start + extent) {
    return false;
  }
  const size_t inside = static_cast<size_t>(static_cast<uint64_t>(target) - start);
  if (m_readBytes > 0) {
    m_readUsed = inside;
  } else {
    m_pendingBefore = inside;
  }
  m_position = static_cast<uint64_t>(target);
  return true;
}

void FileBuffer::LeaveBlock(const FileChannel& channel) {
  if (m_readBytes > 0) DropBlock(channel);
  m_readSequential = false;
}

void FileBuffer::DropBlock(const FileChannel& channel) {
  const size_t unread = m_readBytes - m_readUsed;
  m_readBytes = 0;
  m_readUsed = 0;
  if (unread > 0) channel.MoveBack(unread);
}

void FileBuffer::Release() { *this = FileBuffer(); }
