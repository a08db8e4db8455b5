// Throughput of the archive library's hot paths with the commands' 2048-byte pieces, each next
// to the bare zlib loop that does the same compression work in memory, the parallel deflate's
// speed and size by block size, and the cost of finding the end record behind archive comments
// of growing length.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "archive/parallel_deflate.h"
#include "archive/zip_reader.h"
#include "archive/zip_writer.h"

namespace {

constexpr unsigned kPieceSize = 2048;
constexpr size_t kEntrySize = 4 << 20;

// Text from a fixed generator: words of a 4096-word vocabulary of random letters, drawn with
// the skew of natural language (a few words often, most rarely), in lines of about 70
// characters. It deflates at level 9 about as fast and as well as prose does.
std::vector<unsigned char> MakeText(size_t size) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::vector<std::string> words(4096);
  for (std::string& word : words) {
    const uint32_t length = 1 + next() % 4 + next() % 5;
    for (uint32_t i = 0; i < length; ++i) word.push_back(static_cast<char>('a' + next() % 26));
  }
  std::vector<unsigned char> text;
  text.reserve(size + 16);
  size_t lineStart = 0;
  while (text.size() < size) {
    // The product of two uniform draws favours small indexes, as word frequencies do.
    const std::string& word = words[(next() % 4096) * (next() % 4096) / 4096];
    text.insert(text.end(), word.begin(), word.end());
    const bool endLine = text.size() - lineStart > 70;
    text.push_back(static_cast<unsigned char>(endLine ? '\n' : ' '));
    if (endLine) lineStart = text.size();
  }
  text.resize(size);
  return text;
}

const std::vector<unsigned char>& Text() {
  static const std::vector<unsigned char> text = MakeText(kEntrySize);
  return text;
}

// A folder for the benchmarks' archives, removed with its files at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tolvane_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    m_path = pattern;
  }
  ~ScratchFolder() {
    for (const std::string& file : m_files) unlink(file.c_str());
    rmdir(m_path.c_str());
  }
  std::string File(const std::string& name) {
    m_files.push_back(m_path + "/" + name);
    return m_files.back();
  }

 private:
  std::string m_path;
  std::vector<std::string> m_files;
};

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

off_t FileSize(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_size : 0;
}

void WriteArchive(const std::string& path, const std::vector<unsigned char>& data,
                  const CString& comment) {
  CZipWriter writer(path.c_str(), false);
  ZipNewEntryInfo info;
  writer.OpenEntry("entry.txt", &info, 9, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
  for (size_t at = 0; at < data.size(); at += kPieceSize) {
    const size_t piece = std::min<size_t>(kPieceSize, data.size() - at);
    writer.WriteEntryData(data.data() + at, static_cast<unsigned>(piece));
  }
  writer.Close(comment);
}

void BM_WriteEntryData(benchmark::State& state) {
  const std::vector<unsigned char>& text = Text();
  const std::string path = Scratch().File("write.zip");
  for (auto _ : state) WriteArchive(path, text, "");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteEntryData)->Unit(benchmark::kMillisecond);

// What WriteEntryData cannot avoid: level 9 raw deflate of the same data with CRC-32, fed in
// pieces of range(0) bytes: 2048 as the commands do, and large pieces for comparison.
void BM_ZlibDeflate(benchmark::State& state) {
  const size_t pieceSize = static_cast<size_t>(state.range(0));
  const std::vector<unsigned char>& text = Text();
  std::vector<unsigned char> out(deflateBound(nullptr, kEntrySize) + 64);
  for (auto _ : state) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    uLong crc = crc32(0, nullptr, 0);
    for (size_t at = 0; at < text.size(); at += pieceSize) {
      const uInt piece = static_cast<uInt>(std::min(pieceSize, text.size() - at));
      crc = crc32(crc, text.data() + at, piece);
      stream.next_in = const_cast<Bytef*>(text.data() + at);
      stream.avail_in = piece;
      deflate(&stream, Z_NO_FLUSH);
    }
    deflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(crc);
    deflateEnd(&stream);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZlibDeflate)->Arg(kPieceSize)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The parallel deflate of 16 MiB of text in blocks of range(0) KiB on range(1) threads; the
// counter size_ratio is its deflate data's size over the single stream's (WriteEntryData's).
void BM_ParallelDeflate(benchmark::State& state) {
  static const std::vector<unsigned char> text = MakeText(16 << 20);
  const unsigned blockSize = static_cast<unsigned>(state.range(0)) << 10;
  const unsigned threads = static_cast<unsigned>(state.range(1));
  const std::string path = Scratch().File("parallel.zip");
  for (auto _ : state) {
    CZipWriter writer(path.c_str(), false);
    ZipNewEntryInfo info;
    writer.OpenEntry("entry.txt", &info, 9, "", nullptr, 0, nullptr, 0, Z_DEFLATED);
    CParallelDeflate deflate(writer, 9, threads, blockSize);
    for (size_t at = 0; at < text.size(); at += kPieceSize) {
      const size_t piece = std::min<size_t>(kPieceSize, text.size() - at);
      deflate.Write(text.data() + at, static_cast<unsigned>(piece));
    }
    deflate.Finish();
    writer.Close("");
  }
  static const double singleSize = [] {
    const std::string single = Scratch().File("single.zip");
    WriteArchive(single, text, "");
    return static_cast<double>(FileSize(single));
  }();
  state.counters["size_ratio"] = static_cast<double>(FileSize(path)) / singleSize;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParallelDeflate)
    ->ArgsProduct({{64, 128, 256, 512, 1024}, {4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const std::string& ReadArchivePath() {
  static const std::string path = [] {
    std::string file = Scratch().File("read.zip");
    WriteArchive(file, Text(), "");
    return file;
  }();
  return path;
}

void BM_ReadEntryData(benchmark::State& state) {
  const std::string& path = ReadArchivePath();
  char piece[kPieceSize];
  for (auto _ : state) {
    CZipReader reader(path.c_str());
    reader.OpenEntry();
    while (reader.ReadEntryData(piece, kPieceSize) == static_cast<int32_t>(kPieceSize)) {
    }
    benchmark::DoNotOptimize(piece);
    reader.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ReadEntryData)->Unit(benchmark::kMillisecond);

// What ReadEntryData cannot avoid: raw inflate into 2048-byte pieces, with CRC-32; and the same
// into one large buffer, which shows what the fixed piece size itself costs.
void BM_ZlibInflate(benchmark::State& state) {
  const unsigned outSize = static_cast<unsigned>(state.range(0));
  std::vector<unsigned char> compressed(deflateBound(nullptr, kEntrySize) + 64);
  {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = const_cast<Bytef*>(Text().data());
    stream.avail_in = static_cast<uInt>(kEntrySize);
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
  }
  std::vector<unsigned char> out(outSize);
  for (auto _ : state) {
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());
    uLong crc = crc32(0, nullptr, 0);
    int code = Z_OK;
    while (code == Z_OK) {
      stream.next_out = out.data();
      stream.avail_out = outSize;
      code = inflate(&stream, Z_SYNC_FLUSH);
      crc = crc32(crc, out.data(), outSize - stream.avail_out);
    }
    benchmark::DoNotOptimize(crc);
    inflateEnd(&stream);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ZlibInflate)->Arg(kPieceSize)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Opening an archive whose end record sits behind a comment of range(0) bytes: the search reads
// backwards window by window until it meets the record.
void BM_EndRecordSearch(benchmark::State& state) {
  const int commentLength = static_cast<int>(state.range(0));
  const std::string path = Scratch().File("comment" + std::to_string(commentLength) + ".zip");
  WriteArchive(path, MakeText(1000), CString(std::string(static_cast<size_t>(commentLength), 'c')));
  for (auto _ : state) {
    CZipReader reader(path.c_str());
    benchmark::DoNotOptimize(&reader);
  }
}
BENCHMARK(BM_EndRecordSearch)->Arg(0)->Arg(1000)->Arg(8000)->Arg(65535 - 22);

}  // namespace

BENCHMARK_MAIN();
