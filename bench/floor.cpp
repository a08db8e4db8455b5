// floor: the least work any zlib-based archiver must do, to time Tolvane against. It reads and
// writes in large blocks and does nothing but raw deflate or inflate and CRC-32 on the way.
//
//   floor deflate IN OUT          raw deflate at level 9 (windowBits -15, memLevel 8)
//   floor inflate IN OUT          raw inflate into large blocks
//   floor inflate-pieces IN OUT   raw inflate in 2048-byte pieces, gathered before each write
//   floor deflate-many FILE...    deflate each FILE into FILE.raw with one reused stream
//
// Each command prints the CRC-32 of the uncompressed data and both sizes on standard output.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Large enough that system calls cost nothing next to zlib.
constexpr size_t kBlockSize = 1 << 20;
// The copy pieces of the commands, and the gathering buffer the platform's file writes through.
constexpr size_t kPieceSize = 2048;
constexpr size_t kGatherSize = 256 * 1024;

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// A descriptor that is closed on every way out.
class Descriptor {
 public:
  Descriptor(const std::string& path, int flags) : m_path(path) {
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (m_fd < 0) Fail("cannot open", path);
  }
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // Fills as much of buffer as the file still holds; 0 at its end.
  size_t Read(unsigned char* buffer, size_t count) {
    size_t total = 0;
    while (total < count) {
      const ssize_t got = ::read(m_fd, buffer + total, count - total);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Fail("cannot read", m_path);
      if (got == 0) break;
      total += static_cast<size_t>(got);
    }
    return total;
  }

  void Write(const unsigned char* bytes, size_t count) {
    while (count > 0) {
      const ssize_t put = ::write(m_fd, bytes, count);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) Fail("cannot write", m_path);
      bytes += put;
      count -= static_cast<size_t>(put);
    }
  }

  void Close() {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail("cannot close", m_path);
  }

 private:
  std::string m_path;
  int m_fd;
};

Descriptor OpenSource(const std::string& path) { return Descriptor(path, O_RDONLY); }
Descriptor CreateTarget(const std::string& path) {
  return Descriptor(path, O_WRONLY | O_CREAT | O_TRUNC);
}

struct Totals {
  uLong crc = crc32(0, nullptr, 0);
  uint64_t uncompressed = 0;
  uint64_t compressed = 0;
};

void Report(const Totals& totals) {
  std::printf("crc32 %08lx uncompressed %" PRIu64 " compressed %" PRIu64 "\n", totals.crc,
              totals.uncompressed, totals.compressed);
}

void Check(int code, const char* what) {
  if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
    throw std::runtime_error(std::string(what) + " failed with zlib code " + std::to_string(code));
  }
}

class Deflater {
 public:
  Deflater() {
    Check(deflateInit2(&m_stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), "deflateInit2");
  }
  ~Deflater() { deflateEnd(&m_stream); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses source into target as one raw deflate stream and adds to totals.
  void Run(Descriptor& source, Descriptor& target, Totals& totals) {
    Check(deflateReset(&m_stream), "deflateReset");
    int flush = Z_NO_FLUSH;
    // Every pass hands deflate one input block and drains its output; the last pass finishes.
    while (flush != Z_FINISH) {
      const size_t got = source.Read(m_input.get(), kBlockSize);
      if (got < kBlockSize) flush = Z_FINISH;
      totals.crc = crc32(totals.crc, m_input.get(), static_cast<uInt>(got));
      totals.uncompressed += got;
      m_stream.next_in = m_input.get();
      m_stream.avail_in = static_cast<uInt>(got);
      int code = Z_OK;
      do {
        m_stream.next_out = m_output.get();
        m_stream.avail_out = static_cast<uInt>(kBlockSize);
        code = deflate(&m_stream, flush);
        Check(code, "deflate");
        const size_t produced = kBlockSize - m_stream.avail_out;
        target.Write(m_output.get(), produced);
        totals.compressed += produced;
      } while (m_stream.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
    }
  }

 private:
  z_stream m_stream{};
  std::unique_ptr<unsigned char[]> m_input{new unsigned char[kBlockSize]};
  std::unique_ptr<unsigned char[]> m_output{new unsigned char[kBlockSize]};
};

// Inflates the raw deflate stream of source into target. With pieces, inflate fills one
// 2048-byte piece at a time, as the commands' copy loop does, and each piece is copied into a
// gathering buffer written when full; otherwise inflate fills large blocks directly.
void Inflate(Descriptor& source, Descriptor& target, bool pieces, Totals& totals) {
  z_stream stream{};
  Check(inflateInit2(&stream, -15), "inflateInit2");
  std::unique_ptr<unsigned char[]> input(new unsigned char[kBlockSize]);
  std::unique_ptr<unsigned char[]> output(new unsigned char[kBlockSize]);
  unsigned char piece[kPieceSize];
  const size_t outputSize = pieces ? kGatherSize : kBlockSize;
  size_t gathered = 0;
  int code = Z_OK;
  // Every pass inflates into one piece (or one block) and refills input once it is used up.
  while (code != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      const size_t got = source.Read(input.get(), kBlockSize);
      if (got == 0) {
        inflateEnd(&stream);
        throw std::runtime_error("deflate stream ends short");
      }
      totals.compressed += got;
      stream.next_in = input.get();
      stream.avail_in = static_cast<uInt>(got);
    }
    unsigned char* into = pieces ? piece : output.get() + gathered;
    const size_t room = pieces ? kPieceSize : outputSize - gathered;
    stream.next_out = into;
    stream.avail_out = static_cast<uInt>(room);
    code = inflate(&stream, Z_SYNC_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) inflateEnd(&stream);
    Check(code, "inflate");
    const size_t produced = room - stream.avail_out;
    totals.crc = crc32(totals.crc, into, static_cast<uInt>(produced));
    totals.uncompressed += produced;
    if (pieces) {
      if (gathered + produced > outputSize) {
        target.Write(output.get(), gathered);
        gathered = 0;
      }
      std::memcpy(output.get() + gathered, piece, produced);
    }
    gathered += produced;
    if (gathered == outputSize) {
      target.Write(output.get(), gathered);
      gathered = 0;
    }
  }
  target.Write(output.get(), gathered);
  inflateEnd(&stream);
}

int Usage() {
  std::fputs(
      "usage: floor deflate|inflate|inflate-pieces IN OUT\n"
      "       floor deflate-many FILE...\n",
      stderr);
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  Totals totals;
  if (command == "deflate-many") {
    Deflater deflater;
    for (int i = 2; i < argc; ++i) {
      Descriptor source = OpenSource(argv[i]);
      Descriptor target = CreateTarget(std::string(argv[i]) + ".raw");
      deflater.Run(source, target, totals);
      target.Close();
    }
  } else if (argc == 4 && command == "deflate") {
    Descriptor source = OpenSource(argv[2]);
    Descriptor target = CreateTarget(argv[3]);
    Deflater().Run(source, target, totals);
    target.Close();
  } else if (argc == 4 && (command == "inflate" || command == "inflate-pieces")) {
    Descriptor source = OpenSource(argv[2]);
    Descriptor target = CreateTarget(argv[3]);
    Inflate(source, target, command == "inflate-pieces", totals);
    target.Close();
  } else {
    return Usage();
  }
  Report(totals);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "floor: %s\n", error.what());
    return 1;
  }
}
