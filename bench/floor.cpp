// floor: the least work any zlib-based archiver must do, to time Tolvane
// against. It reads and writes in large blocks and does nothing but raw deflate
// or inflate and CRC-32 on the way.
//
//   floor deflate IN OUT          raw deflate at level 9 (windowBits -15,
//   memLevel 8) floor inflate IN OUT          raw inflate into large blocks
//   floor inflate-pieces IN OUT   raw inflate in 2048-byte pieces, gathered
//   before each write floor deflate-many FILE...    deflate each FILE into
//   FILE.raw with one reused stream floor inflate-many FILE.raw...  inflate
//   each FILE.raw into FILE with one reused stream
//
// Each command prints the CRC-32 of the uncompressed data and both sizes on
// standard output.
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
// The copy pieces of the commands, and the gathering buffer the platform's file
// writes through.
constexpr size_t kPieceSize = 2048;
constexpr size_t kGatherSize = 256 * 1024;

[[noreturn]] void Fail(const std::string &what, const std::string &path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// A descriptor that is closed on every way out.
class Descriptor {
 public:
  Descriptor(const std::string &path, int flags) : m_path(path) {
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (m_fd < 0) Fail("cannot open", path);
  }
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

  // Fills as much of buffer as the file still holds; 0 at its end.
  size_t Read(unsigned char *buffer, size_t count) {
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

  void Write(const unsigned char *bytes, size_t count) {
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

Descriptor OpenSource(const std::string &path) { return Descriptor(path, O_RDONLY); }
Descriptor CreateTarget(const std::string &path) {
  return Descriptor(path, O_WRONLY | O_CREAT | O_TRUNC);
}

struct Totals {
  uLong crc = crc32(0, nullptr, 0);
  uint64_t uncompressed = 0;
  uint64_t compressed = 0;
};

void Report(const Totals &totals) {
  std::printf("crc32 %08lx uncompressed %" PRIu64 " compressed %" PRIu64 "\n", totals.crc,
              totals.uncompressed, totals.compressed);
}

void Check(int code, const char *what) {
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
  Deflater(const Deflater &) = delete;
  Deflater &operator=(const Deflater &) = delete;

  // Compresses source into target as one raw deflate stream and adds to totals.
  void Run(Descriptor &source, Descriptor &target, Totals &totals) {
    Check(deflateReset(&m_stream), "deflateReset");
    int flush = Z_NO_FLUSH;
    // Every pass hands deflate one input block and drains its output; the last
    // pass finishes.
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

// Inflates raw deflate streams, each from a source into a target, with buffers
// and a zlib stream that serve every one of them. With pieces, inflate fills
// one 2048-byte piece at a time, as the commands' copy loop once did, and each
// piece is copied into a gathering buffer written when full; otherwise inflate
// fills large blocks directly.
class Inflater {
 public:
  explicit Inflater(bool pieces) : m_pieces(pieces) {
    Check(inflateInit2(&m_stream, -15), "inflateInit2");
  }
  ~Inflater() { inflateEnd(&m_stream); }
  Inflater(const Inflater &) = delete;
  Inflater &operator=(const Inflater &) = delete;

  void Run(Descriptor &source, Descriptor &target, Totals &totals) {
    Check(inflateReset(&m_stream), "inflateReset");
    const size_t outputSize = m_pieces ? kGatherSize : kBlockSize;
    size_t gathered = 0;
    int code = Z_OK;
    // Every pass inflates into one piece (or one block) and refills input once
    // it is used up.
    while (code != Z_STREAM_END) {
      if (m_stream.avail_in == 0) {
        const size_t got = source.Read(m_input.get(), kBlockSize);
        if (got == 0) throw std::runtime_error("deflate stream ends short");
        totals.compressed += got;
        m_stream.next_in = m_input.get();
        m_stream.avail_in = static_cast<uInt>(got);
      }
      unsigned char *into = m_pieces ? m_piece : m_output.get() + gathered;
      const size_t room = m_pieces ? kPieceSize : outputSize - gathered;
      m_stream.next_out = into;
      m_stream.avail_out = static_cast<uInt>(room);
      code = inflate(&m_stream, Z_SYNC_FLUSH);
      Check(code, "inflate");
      const size_t produced = room - m_stream.avail_out;
      totals.crc = crc32(totals.crc, into, static_cast<uInt>(produced));
      totals.uncompressed += produced;
      if (m_pieces) {
        if (gathered + produced > outputSize) {
          target.Write(m_output.get(), gathered);
          gathered = 0;
        }
        std::memcpy(m_output.get() + gathered, m_piece, produced);
      }
      gathered += produced;
      if (gathered == outputSize) {
        target.Write(m_output.get(), gathered);
        gathered = 0;
      }
    }
    target.Write(m_output.get(), gathered);
    // The stream's end leaves no input for the next source.
    m_stream.avail_in = 0;
  }

 private:
  const bool m_pieces;
  z_stream m_stream{};
  std::unique_ptr<unsigned char[]> m_input{new unsigned char[kBlockSize]};
  std::unique_ptr<unsigned char[]> m_output{new unsigned char[kBlockSize]};
  unsigned char m_piece[kPieceSize];
};

int Usage() {
  std::fputs(
      "usage: floor deflate|inflate|inflate-pieces IN OUT\n"
      "       floor deflate-many FILE...\n"
      "       floor inflate-many FILE.raw...\n",
      stderr);
  return 2;
}

int Run(int argc, char **argv) {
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
  } else if (command == "inflate-many") {
    Inflater inflater(false);
    for (int i = 2; i < argc; ++i) {
      const std::string raw = argv[i];
      Descriptor source = OpenSource(raw);
      Descriptor target = CreateTarget(raw.substr(0, raw.rfind(".raw")));
      inflater.Run(source, target, totals);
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
    Inflater(command == "inflate-pieces").Run(source, target, totals);
    target.Close();
  } else {
    return Usage();
  }
  Report(totals);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "floor: %s\n", error.what());
    return 1;
  }
}
