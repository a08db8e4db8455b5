// CParallelDeflate: one entry's data deflated on several threads into one raw deflate stream,
// the way a single stream would be but for the boundaries between blocks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/zip_writer.h"

struct ParallelDeflateBlock;
struct ParallelDeflateInput;

// The workers' zlib streams, ended when this goes. zlib's state points back to its stream, so
// the streams never move.
class ParallelDeflateStreams {
 public:
  explicit ParallelDeflateStreams(unsigned count);
  ~ParallelDeflateStreams();
  ParallelDeflateStreams(const ParallelDeflateStreams&) = delete;
  ParallelDeflateStreams& operator=(const ParallelDeflateStreams&) = delete;

  // Initializes one more stream at level; answers zlib's status (the stream counts only on Z_OK).
  int Add(int level);
  z_stream& operator[](unsigned index) { return m_streams[index]; }
  unsigned Count() const { return m_count; }

 private:
  std::unique_ptr<z_stream[]> m_streams;
  unsigned m_count = 0;
};

// The data is cut into blocks of blockSize bytes and the rest after the last full one (which
// may be empty). Each block is deflated on its own at the given level, primed with the 32 KiB
// of data before it as its dictionary, and ends with a sync flush, which ends it on a byte
// boundary with no final block; the rest, deflated at Finish, ends with the final block. Joined in
// order, the blocks' output is one valid raw deflate stream, which goes to the writer's open entry
// through WriteDeflatedEntryData, block by block with each block's CRC-32 and size, on the calling
// thread. The stream depends only on the data, the level and blockSize, never on the threads or on
// which of them is fastest.
//
// Worker threads only deflate and compute CRC-32s; every allocation, write and exception
// happens on the calling thread. A block holds an input buffer (its dictionary and data) from
// the moment it is filled until it is deflated, and an output buffer until the writer has its
// output. Inputs go back to a pool as soon as their block is deflated, in whatever order the
// workers finish; outputs are given back in the stream's order. So a block that takes long
// holds back only the writing: the other workers go on deflating the blocks behind it, into
// outputs of their own, for as long as the outputs last. Memory is bounded by MemoryFor: the
// inputs and outputs of InputCount and BlockCount and one zlib stream per thread.
class CParallelDeflate {
 public:
  // Every block is primed with the 32 KiB before it, which costs deflate work in proportion to
  // the number of blocks (at 64 KiB, 2 % of a text's instructions), and every block in flight
  // holds its input and output. 128 KiB, pigz's block, halves that priming against 64 KiB and
  // deflates to within a small fraction of a per cent of the single stream
  // (bench/RESULTS.md).
  static constexpr unsigned kDefaultBlockSize = 128 * 1024;
  // The least data a block is given: its deflate must outweigh what a thread and its stream
  // cost to start, some 0.3 ms of processor time (bench/RESULTS.md; a file of 24 KiB zipped on
  // two threads took longer than on one), and the few dozen bytes of block header it adds.
  static constexpr unsigned kSmallestBlockSize = 16 * 1024;

  // The block size for length bytes on threads workers: kDefaultBlockSize, or for data too short
  // to give every thread such a block, the length shared among as many blocks as there are
  // threads, each at least kSmallestBlockSize. Data of fewer than two smallest blocks makes one
  // block.
  static unsigned BlockSizeFor(uint64_t length, unsigned threads);
  // The threads that the blocks of BlockSizeFor(length, threads) can keep busy, at most threads.
  static unsigned ThreadsFor(uint64_t length, unsigned threads);

  // The input buffers for threads workers: one for each worker's block, one queued for the next
  // worker that is done and one being filled.
  static unsigned InputCount(unsigned threads) { return threads + 2; }
  // The blocks that may be in flight at once, each with its output: beside the inputs' blocks,
  // enough deflated ones waiting behind a slow block that the other workers do not run out of
  // work while it takes two to three times the usual time (bench/RESULTS.md).
  static unsigned BlockCount(unsigned threads) { return 3 * threads + 2; }

  // The bytes the buffers and zlib streams of threads workers take with blocks of blockSize:
  // what the object allocates beside the writer's own memory.
  static uint64_t MemoryFor(unsigned threads, unsigned blockSize = kDefaultBlockSize);
  // The most threads, at least 1, whose MemoryFor(threads, blockSize) is within budget.
  static unsigned ThreadsWithin(uint64_t budget, unsigned blockSize = kDefaultBlockSize);

  // Prepares threads workers (at least one) deflating at level into writer's open entry, which
  // must have taken no data yet. Throws CMemoryException when the buffers or zlib's state
  // cannot be had, and raises zlib's refusal of level through writer.CheckError. Threads that
  // the system refuses to start are done without; with none at all, the calling thread
  // deflates each block itself.
  CParallelDeflate(CZipWriter& writer, int level, unsigned threads,
                   unsigned blockSize = kDefaultBlockSize);
  // Stops and joins the threads and frees everything. An unfinished stream is dropped: what the
  // writer already took stays there, the rest is lost.
  ~CParallelDeflate();
  CParallelDeflate(const CParallelDeflate&) = delete;
  CParallelDeflate& operator=(const CParallelDeflate&) = delete;

  // Takes size bytes of the entry's data. Blocks that are deflated go to the writer, in order;
  // its failures (CFileException, CZipException, CMemoryException) are thrown here, after which
  // the object may only be destroyed.
  void Write(const void* data, unsigned size);
  // The rest of the block being filled, of *size bytes (never 0): the caller may read the
  // entry's next data straight into it, and then hands it on with Filled. Nothing but Filled
  // may come between the two.
  unsigned char* Room(unsigned* size);
  // Takes the first count bytes of the room that Room gave as the entry's next data, a block
  // that is full then going to the threads. Throws as Write does.
  void Filled(unsigned count);
  // Deflates the rest as the last block and hands every block still held to the writer; the
  // entry then holds the whole stream and may be closed. Throws as Write does, and raises a
  // failed deflate of a block through writer.CheckError.
  void Finish();

 private:
  void StartThreads(unsigned threads);
  void RunWorker(unsigned index);
  // The block of the sequence number.
  ParallelDeflateBlock& Block(uint64_t sequence);
  // Hands the filled block to the threads (or deflates it here when there are none) and makes
  // the next one ready, writing out the oldest ones while it waits for an output or an input.
  void Submit(bool last);
  // An input from the pool, writing out the blocks that are done while none is free.
  ParallelDeflateInput* TakeInput();
  // Writes the oldest unwritten block once it is deflated; wait FALSE: only when it already is.
  bool WriteOldest(bool wait);

  CZipWriter& m_writer;
  const unsigned m_blockSize;
  std::vector<std::unique_ptr<ParallelDeflateBlock>> m_blocks;  // a ring, by sequence number
  std::vector<std::unique_ptr<ParallelDeflateInput>> m_inputs;
  ParallelDeflateStreams m_streams;  // one per worker
  std::vector<std::thread> m_threads;

  // Sequence numbers: blocks before m_written are with the writer, those before m_submitted
  // are deflated or queued, and m_submitted is the one being filled. m_taken counts the
  // submitted blocks a worker has begun. Guarded by m_mutex, like each block's done flag and
  // the free inputs, whose room is reserved for all of them, so that giving one back never
  // allocates.
  std::mutex m_mutex;
  std::condition_variable m_workWaiting;
  std::condition_variable m_blockDone;
  std::vector<ParallelDeflateInput*> m_freeInputs;
  uint64_t m_written = 0;
  uint64_t m_submitted = 0;
  uint64_t m_taken = 0;
  bool m_stopping = false;
};
