// FileBuffer: the read-ahead block and the write buffer of one open CFile, in front of the raw
// calls its backend supplies through FileChannel, so that reading and writing field by field
// cost few system calls on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The raw calls of one open file. Each throws CFileException when the system fails it, except
// WriteWhatGoes, which never throws.
class FileChannel {
 public:
  // Hands all count bytes to the system at its position.
  virtual void WriteAll(const char* bytes, size_t count) const = 0;
  // Hands on what the system takes of count bytes, up to its first refusal, which is dropped.
  virtual void WriteWhatGoes(const char* bytes, size_t count) const noexcept = 0;
  // One system call: reads up to count bytes at the system's position, which moves past them,
  // and answers how many it read, 0 only at the end of the file.
  virtual size_t ReadOnce(char* bytes, size_t count) const = 0;
  // Moves the system's position count bytes back.
  virtual void MoveBack(size_t count) const = 0;

 protected:
  ~FileChannel() = default;
};

// Keeps the logical position of the file: where the next Read reads and the next Write writes.
// The system's position stands there too, except behind a read-ahead block, where it stands at
// the block's end, and behind gathered bytes, where it stands at their start. Bytes are either
// gathered for writing or read ahead, never both at once.
class FileBuffer {
 public:
  // Large enough that header fields written one by one and 16 KiB data pieces reach the system
  // in few calls; small enough to keep a command's memory flat.
  static constexpr size_t kWriteBufferSize = 256 * 1024;
  // Reads smaller than this are served from a read-ahead block of this size, so that records
  // read field by field and data read in small pieces cost one system call per block; it fits
  // the processor's second-level cache, from which the pieces are copied.
  static constexpr size_t kReadBufferSize = 64 * 1024;
  // What a small read right after a jump reads ahead: enough for the record found there, which
  // the reader reads field by field and often again, little enough for the end-record search
  // that steps backwards through the file.
  static constexpr size_t kJumpBlockSize = 4 * 1024;

  uint64_t Position() const { return m_position; }
  // The file's length once the gathered bytes are handed on, from the length the system
  // reports now.
  uint64_t LengthAfterHandingOn(uint64_t systemLength) const;

  // Writes count bytes at the position: gathers them (over gathered bytes where the position
  // was moved back among them), handing the buffer on first when they would not fit, and writes
  // a piece at least as large as the buffer straight through. Forgets the read-ahead block
  // first. Throws CMemoryException when the buffer cannot be allocated.
  void Write(const FileChannel& channel, const char* bytes, size_t count);
  // Hands the gathered bytes on, then moves the system's position back to the logical one where
  // that lies among them. The buffer is empty afterwards even when this throws, so that a write
  // error is reported once.
  void HandOn(const FileChannel& channel);
  // Hands on what the system takes of the gathered bytes and drops the rest, never throwing:
  // for a file closed on the way out of an error.
  void HandOnWhatGoes(const FileChannel& channel) noexcept;

  // Reads up to count bytes at the position and answers how many, fewer only at the end of the
  // file. Throws CMemoryException when the block cannot be allocated. A read error keeps the
  // bytes taken before it from the caller, and the position stands behind them.
  size_t Read(const FileChannel& channel, char* bytes, size_t count);

  // Moves the position to offset from the start (or from the position, with fromPosition) when
  // that lies inside the read-ahead block or among the gathered bytes (a writer going back to
  // fill in a header it wrote), and answers TRUE; answers FALSE, changing nothing, when the
  // system's position has to move instead.
  bool MoveInsideBlock(int64_t offset, bool fromPosition);
  // Readies a move of the system's position: forgets the block, putting the system's position
  // back at the logical one, and takes the next small read as the first after a jump.
  void LeaveBlock(const FileChannel& channel);
  // Takes position as the logical one after the system's position moved there.
  void MovedTo(uint64_t position) { m_position = position; }

  // Frees both buffers and starts again at position 0, for the next file.
  void Release();

 private:
  // Reads count bytes straight into bytes, fewer only at the end of the file, moving the
  // position past each piece the system hands over.
  size_t ReadStraight(const FileChannel& channel, char* bytes, size_t count);
  // Refills the block with up to size bytes at the system's position; FALSE at the end.
  bool ReadAhead(const FileChannel& channel, size_t size);
  // Forgets the block and puts the system's position back at the logical one.
  void DropBlock(const FileChannel& channel);

  uint64_t m_position = 0;
  // The gathered bytes: m_pendingBytes of them, of which m_pendingBefore lie in front of the
  // position; the system's position stands in front of the first.
  std::unique_ptr<char[]> m_writeBuffer;
  size_t m_pendingBytes = 0;
  size_t m_pendingBefore = 0;
  // The read-ahead block: m_readBytes bytes read from the file, of which the caller has
  // m_readUsed; the system's position stands behind the block's last byte.
  std::unique_ptr<char[]> m_readBuffer;
  size_t m_readBytes = 0;
  size_t m_readUsed = 0;
  // FALSE after a jump away from the block: the next small Read reads a small block.
  bool m_readSequential = true;
};
