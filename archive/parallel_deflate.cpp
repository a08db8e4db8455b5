// CParallelDeflate: a ring of blocks filled by the caller from a pool of inputs, deflated by the
// workers in the order they were submitted, and handed to the writer in that order.
#include "archive/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>
#include <new>

#include "archive/raw_deflate.h"
#include "platform/core/exception.h"
#include "platform/core/memory.h"

// An input buffer: a block's dictionary and data, one after the other.
struct ParallelDeflateInput {
  explicit ParallelDeflateInput(unsigned blockSize)
      : buffer(static_cast<unsigned char*>(AllocateMemory(kDeflateWindowSize + blockSize))) {}
  ~ParallelDeflateInput() { FreeMemory(buffer); }
  ParallelDeflateInput(const ParallelDeflateInput&) = delete;
  ParallelDeflateInput& operator=(const ParallelDeflateInput&) = delete;

  unsigned char* Data() { return buffer + kDeflateWindowSize; }

  unsigned char* buffer;  // the dictionary ends where the data starts, kDeflateWindowSize in
};

// One block of the ring: the input it is filled into and its deflated output.
struct ParallelDeflateBlock {
  explicit ParallelDeflateBlock(unsigned outputCapacity)
      : output(static_cast<unsigned char*>(AllocateMemory(outputCapacity))),
        capacity(outputCapacity) {}
  ~ParallelDeflateBlock() { FreeMemory(output); }
  ParallelDeflateBlock(const ParallelDeflateBlock&) = delete;
  ParallelDeflateBlock& operator=(const ParallelDeflateBlock&) = delete;

  unsigned char* output;
  unsigned capacity;
  // From the moment the block is being filled until it is deflated; then back in the pool.
  ParallelDeflateInput* input = nullptr;
  unsigned dictionarySize = 0;
  unsigned size = 0;
  bool last = false;
  // Set by the deflate of the block; done is guarded by the owner's mutex.
  unsigned outputSize = 0;
  uint32_t crc = 0;
  int status = Z_OK;
  bool done = false;
};

namespace {

// What one deflate stream at kDeflateMemLevel allocates: zlib's own figure for its window,
// hash chains and pending output, (1 << (windowBits + 2)) + (1 << (memLevel + 9)), and a
// margin for its state record.
constexpr uint64_t kStreamMemory = (uint64_t{1} << (-zip_format::kRawDeflateWindowBits + 2)) +
                                   (uint64_t{1} << (kDeflateMemLevel + 9)) + 8 * 1024;

// What a buffer of size bytes takes from the system at most: the allocator maps one as large as
// a block's input or output in pages of its own, with a header of two words.
uint64_t MemoryOfBuffer(uint64_t size) {
  constexpr uint64_t kPage = 4096;
  constexpr uint64_t kHeader = 16;
  return (size + kHeader + kPage - 1) / kPage * kPage;
}

// The room for a block's output: zlib's bound, and a sync flush's empty stored block (5 bytes)
// and up to a byte of bits.
unsigned OutputCapacity(unsigned blockSize) {
  return static_cast<unsigned>(compressBound(blockSize)) + 16;
}

// Deflates block with stream, as the class comment says; sets everything but done.
void DeflateBlock(ParallelDeflateBlock& block, z_stream& stream) {
  unsigned char* data = block.input->Data();
  int status = deflateReset(&stream);
  // An empty block, the last one of data that fills its blocks exactly, has nothing to match
  // against the data before it and ends the stream the same without it: priming it would insert
  // 32 KiB into the hash chains for nothing, after every other block is done.
  if (status == Z_OK && block.dictionarySize > 0 && block.size > 0) {
    status = deflateSetDictionary(&stream, data - block.dictionarySize, block.dictionarySize);
  }
  if (status == Z_OK) {
    stream.next_in = data;
    stream.avail_in = block.size;
    stream.next_out = block.output;
    stream.avail_out = block.capacity;
    status = deflate(&stream, block.last ? Z_FINISH : Z_SYNC_FLUSH);
    // The output buffer holds the bound of the block's deflate: a block that filled it, or
    // that left input behind, did not come out whole.
    const bool whole = stream.avail_in == 0 && stream.avail_out > 0;
    if (block.last) {
      status = status == Z_STREAM_END ? Z_OK : (status == Z_OK ? Z_BUF_ERROR : status);
    } else if (status == Z_OK && !whole) {
      status = Z_BUF_ERROR;
    }
  }
  block.status = status;
  block.outputSize = block.capacity - stream.avail_out;
  block.crc = static_cast<uint32_t>(crc32(0, data, block.size));
}

}  // namespace

ParallelDeflateStreams::ParallelDeflateStreams(unsigned count) {
  try {
    m_streams = std::make_unique<z_stream[]>(count);
  } catch (const std::bad_alloc&) {
    ThrowMemoryException();
  }
}

ParallelDeflateStreams::~ParallelDeflateStreams() {
  for (unsigned i = 0; i < m_count; ++i) deflateEnd(&m_streams[i]);
}

int ParallelDeflateStreams::Add(int level) {
  z_stream& stream = m_streams[m_count];
  stream = z_stream();
  stream.zalloc = CZipFileBase::ZipAlloc;
  stream.zfree = CZipFileBase::ZipFree;
  const int status =
      deflateInit2_(&stream, level, Z_DEFLATED, zip_format::kRawDeflateWindowBits, kDeflateMemLevel,
                    Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  if (status == Z_OK) ++m_count;
  return status;
}

uint64_t CParallelDeflate::MemoryFor(unsigned threads, unsigned blockSize) {
  const uint64_t input = MemoryOfBuffer(uint64_t{kDeflateWindowSize} + blockSize);
  return threads * kStreamMemory + InputCount(threads) * input +
         BlockCount(threads) * MemoryOfBuffer(OutputCapacity(blockSize));
}

unsigned CParallelDeflate::BlockSizeFor(uint64_t length, unsigned threads) {
  const uint64_t blocks = std::min<uint64_t>(std::max(threads, 1u), length / kSmallestBlockSize);
  if (blocks < 2) return static_cast<unsigned>(std::max<uint64_t>(length, kSmallestBlockSize));
  return static_cast<unsigned>(
      std::min<uint64_t>((length + blocks - 1) / blocks, kDefaultBlockSize));
}

unsigned CParallelDeflate::ThreadsFor(uint64_t length, unsigned threads) {
  const uint64_t blockSize = BlockSizeFor(length, threads);
  const uint64_t blocks = (length + blockSize - 1) / blockSize;
  return static_cast<unsigned>(std::clamp<uint64_t>(blocks, 1, std::max(threads, 1u)));
}

unsigned CParallelDeflate::ThreadsWithin(uint64_t budget, unsigned blockSize) {
  unsigned threads = 1;
  while (MemoryFor(threads + 1, blockSize) <= budget) ++threads;
  return threads;
}

CParallelDeflate::CParallelDeflate(CZipWriter& writer, int level, unsigned threads,
                                   unsigned blockSize)
    : m_writer(writer), m_blockSize(blockSize), m_streams(std::max(threads, 1u)) {
  assert(blockSize > 0);
  threads = std::max(threads, 1u);
  while (m_streams.Count() < threads) m_writer.CheckError(m_streams.Add(level));
  const unsigned capacity = OutputCapacity(blockSize);
  WithMemoryException([&] {
    m_blocks.reserve(BlockCount(threads));
    for (unsigned i = 0; i < BlockCount(threads); ++i) {
      m_blocks.push_back(std::make_unique<ParallelDeflateBlock>(capacity));
    }
    m_inputs.reserve(InputCount(threads));
    m_freeInputs.reserve(InputCount(threads));
    for (unsigned i = 0; i < InputCount(threads); ++i) {
      m_inputs.push_back(std::make_unique<ParallelDeflateInput>(blockSize));
      m_freeInputs.push_back(m_inputs.back().get());
    }
    m_threads.reserve(threads);
  });
  Block(0).input = TakeInput();
  StartThreads(threads);
}

CParallelDeflate::~CParallelDeflate() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_workWaiting.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CParallelDeflate::StartThreads(unsigned threads) {
  // Without threads at all, Submit deflates each block on the calling thread.
  for (unsigned i = 0; i < threads; ++i) {
    try {
      m_threads.emplace_back(&CParallelDeflate::RunWorker, this, i);
    } catch (const std::exception&) {
      break;
    }
  }
}

void CParallelDeflate::RunWorker(unsigned index) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_workWaiting.wait(lock, [this] { return m_stopping || m_taken < m_submitted; });
    if (m_stopping) return;
    ParallelDeflateBlock& block = Block(m_taken++);
    lock.unlock();
    DeflateBlock(block, m_streams[index]);
    lock.lock();
    block.done = true;
    m_freeInputs.push_back(block.input);
    m_blockDone.notify_one();
  }
}

ParallelDeflateBlock& CParallelDeflate::Block(uint64_t sequence) {
  return *m_blocks[static_cast<size_t>(sequence % m_blocks.size())];
}

void CParallelDeflate::Write(const void* data, unsigned size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    unsigned room;
    unsigned char* to = Room(&room);
    const unsigned count = std::min(size, room);
    std::memcpy(to, bytes, count);
    Filled(count);
    bytes += count;
    size -= count;
  }
}

unsigned char* CParallelDeflate::Room(unsigned* size) {
  // The block m_submitted is being filled and is never full: a full block is submitted at once.
  ParallelDeflateBlock& block = Block(m_submitted);
  *size = m_blockSize - block.size;
  return block.input->Data() + block.size;
}

void CParallelDeflate::Filled(unsigned count) {
  ParallelDeflateBlock& block = Block(m_submitted);
  assert(count <= m_blockSize - block.size);
  block.size += count;
  if (block.size == m_blockSize) Submit(false);
}

void CParallelDeflate::Finish() {
  Submit(true);
  while (m_written < m_submitted) WriteOldest(true);
}

void CParallelDeflate::Submit(bool last) {
  ParallelDeflateBlock& block = Block(m_submitted);
  block.last = last;
  if (m_threads.empty()) {
    DeflateBlock(block, m_streams[0]);
    block.done = true;
    m_freeInputs.push_back(block.input);
    ++m_submitted;
  } else {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      block.done = false;
      ++m_submitted;
    }
    m_workWaiting.notify_one();
  }
  while (WriteOldest(false)) {
  }
  if (last) return;
  // The next block reuses the slot of the oldest one, which must be with the writer first.
  if (m_submitted - m_written == m_blocks.size()) WriteOldest(true);
  ParallelDeflateBlock& next = Block(m_submitted);
  next.input = TakeInput();
  // The window before the next block ends the submitted block's dictionary and data, which lie
  // one after the other in its input. The input taken may be that one, deflated meanwhile: the
  // dictionary then moves from its data's end to its front, which overlap for blocks under
  // 32 KiB.
  next.dictionarySize = std::min(kDeflateWindowSize, block.dictionarySize + block.size);
  std::memmove(next.input->Data() - next.dictionarySize,
               block.input->Data() + block.size - next.dictionarySize, next.dictionarySize);
  next.size = 0;
  next.done = false;
}

ParallelDeflateInput* CParallelDeflate::TakeInput() {
  // While no input is free, each is in a block that is submitted and not deflated yet, so one
  // comes back; the blocks done meanwhile go to the writer.
  for (;;) {
    while (WriteOldest(false)) {
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_blockDone.wait(lock, [this] {
      return !m_freeInputs.empty() || (m_written < m_submitted && Block(m_written).done);
    });
    if (!m_freeInputs.empty()) {
      ParallelDeflateInput* input = m_freeInputs.back();
      m_freeInputs.pop_back();
      return input;
    }
  }
}

bool CParallelDeflate::WriteOldest(bool wait) {
  if (m_written == m_submitted) return false;
  ParallelDeflateBlock& block = Block(m_written);
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (wait) {
      m_blockDone.wait(lock, [&block] { return block.done; });
    } else if (!block.done) {
      return false;
    }
  }
  m_writer.CheckError(block.status);
  m_writer.WriteDeflatedEntryData(block.output, block.outputSize, block.crc, block.size);
  ++m_written;
  return true;
}
