// The commands against the peer tools: what `tolvane zip` writes, Info-ZIP unzip, 7-Zip,
// bsdtar and Python's zipfile extract under the same name with the same bytes; what they write,
// `tolvane unzip` extracts the same way, time included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/interop/peer_extraction.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin"};

const std::string kResume = "r\xC3\xA9sum\xC3\xA9.txt";  // résumé.txt

constexpr const char* kZipfileWrite = R"(import sys, zipfile
method = zipfile.ZIP_STORED if sys.argv[2] == 'stored' else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(sys.argv[1], 'w', method) as z:
    z.write(sys.argv[3])
)";

struct SourceFile {
  std::string name;
  std::string data;
  std::vector<std::string> zipOptions{};  // given to `tolvane zip` before the name
};

// Text over several blocks of the parallel deflate, with stretches that do not compress.
std::string LargeMixedBytes() {
  std::string data = TextLikeBytes(6 << 20, 9);
  for (size_t offset = 100000; offset + 50000 < data.size(); offset += 1 << 20) {
    data.replace(offset, 50000, RandomBytes(50000, static_cast<unsigned>(offset)));
  }
  return data;
}

// A file too short for a 128 KiB block per thread: on six threads it is cut into six blocks of
// some 16 KiB, each primed with the 32 KiB window from the two blocks before it.
std::string ShortMixedBytes() {
  std::string data = TextLikeBytes(100000, 7);
  data.replace(30000, 20000, RandomBytes(20000, 7));
  return data;
}

std::vector<SourceFile> Sources() {
  return {{"report.txt", TextLikeBytes(30000)},
          {kResume, "curriculum vitae\n"},
          {"empty.txt", ""},
          {"block.bin", RandomBytes(4096)},
          {"large.txt", LargeMixedBytes(), {"-j", "4"}},
          {"short.txt", ShortMixedBytes(), {"-j", "6"}}};
}

// An even time, since the DOS word keeps seconds in steps of two: 1 August 2019 09:30:14 CEST.
constexpr time_t kSourceTime = 1564644614;

time_t ModificationTime(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mtime : -1;
}

void SetTime(const std::string& path, time_t time) {
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class CommandsInterop : public testing::TestWithParam<SourceFile> {
 protected:
  void SetUp() override {
    for (const char* tool : {"zip", "unzip", "7z", "bsdtar", "python3"}) {
      ASSERT_TRUE(ProgramAvailable(tool)) << tool << " is not installed";
    }
    WriteFileBytes(m_folder / GetParam().name, GetParam().data);
    SetTime(m_folder / GetParam().name, kSourceTime);
  }
  ProcessResult Run(const std::vector<std::string>& argv, const std::string& folder = "") const {
    return RunProcess(argv, folder.empty() ? m_folder.path() : folder, kEnvironment);
  }
  std::string ArchiveName() const {
    const std::string& name = GetParam().name;
    return name.substr(0, name.find('.')) + ".zip";
  }
  // The source came out of the tool into folder under its own name with its own bytes.
  void ExpectExtracted(const std::string& tool, const std::string& folder) const {
    const std::string path = folder + "/" + GetParam().name;
    ASSERT_TRUE(PathExists(path)) << tool << " did not write " << path;
    EXPECT_EQ(ReadFileBytes(path), GetParam().data) << tool;
  }

  ScratchFolder m_folder;
};

TEST_P(CommandsInterop, PeersExtractWhatTolvaneZipWrote) {
  std::vector<std::string> zip = {TOLVANE_BINARY, "zip"};
  zip.insert(zip.end(), GetParam().zipOptions.begin(), GetParam().zipOptions.end());
  zip.push_back(GetParam().name);
  const ProcessResult zipped = Run(zip);
  ASSERT_EQ(zipped.exitStatus, 0) << zipped.err;
  const std::string archive = m_folder / ArchiveName();
  const PeerExtraction peers = ExtractWithPeers(archive, m_folder.path(), kEnvironment);
  EXPECT_EQ(peers.unzip.exitStatus, 0) << peers.unzip.out << peers.unzip.err;
  EXPECT_EQ(peers.sevenZip.exitStatus, 0) << peers.sevenZip.out;
  EXPECT_EQ(peers.bsdtar.exitStatus, 0) << peers.bsdtar.err;
  EXPECT_EQ(peers.python.exitStatus, 0) << peers.python.err;
  for (const char* tool : {"unzip", "7z", "bsdtar", "python"}) {
    ExpectExtracted(tool, m_folder / (std::string(tool) + "-out"));
  }
  // The tools that restore times find the source's, as local time in the same zone. 7-Zip is
  // left out: it converts DOS times with the zone's offset of today, not of the stored date.
  for (const char* tool : {"unzip", "bsdtar"}) {
    EXPECT_EQ(ModificationTime(m_folder / (std::string(tool) + "-out/" + GetParam().name)),
              kSourceTime)
        << tool;
  }
}

struct PeerWriter {
  const char* label;
  std::vector<std::string> argv;  // "ARCHIVE" and "NAME" stand for the archive and the file
};

std::vector<PeerWriter> PeerWriters() {
  return {{"zip deflated", {"zip", "-q", "-X", "-9", "ARCHIVE", "NAME"}},
          {"zip stored", {"zip", "-q", "-X", "-0", "ARCHIVE", "NAME"}},
          {"7z", {"7z", "a", "-tzip", "-bd", "ARCHIVE", "NAME"}},
          {"bsdtar", {"bsdtar", "--format", "zip", "-cf", "ARCHIVE", "NAME"}},
          {"zipfile deflated", {"python3", "-c", kZipfileWrite, "ARCHIVE", "deflated", "NAME"}},
          {"zipfile stored", {"python3", "-c", kZipfileWrite, "ARCHIVE", "stored", "NAME"}}};
}

TEST_P(CommandsInterop, TolvaneUnzipExtractsWhatPeersWrote) {
  for (const PeerWriter& writer : PeerWriters()) {
    ScratchFolder out;
    std::vector<std::string> argv;
    for (const std::string& arg : writer.argv) {
      argv.push_back(arg == "ARCHIVE" ? out / "pack.zip" : arg == "NAME" ? GetParam().name : arg);
    }
    const ProcessResult written = Run(argv);
    ASSERT_EQ(written.exitStatus, 0) << writer.label << ": " << written.out << written.err;
    const ProcessResult unzipped = Run({TOLVANE_BINARY, "unzip", "pack.zip"}, out.path());
    EXPECT_EQ(unzipped.exitStatus, 0) << writer.label << ": " << unzipped.err;
    ExpectExtracted(writer.label, out.path());
    std::vector<std::string> expected = {"pack.zip", GetParam().name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(out.List(), expected) << writer.label;
    // 7-Zip stores a DOS time made with the zone's offset of today, not of the file's date.
    if (std::string(writer.label) != "7z") {
      EXPECT_EQ(ModificationTime(out / GetParam().name), kSourceTime) << writer.label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CommandsInterop, testing::ValuesIn(Sources()),
                         [](const testing::TestParamInfo<SourceFile>& param) {
                           std::string name;
                           for (unsigned char c : param.param.name) {
                             name += std::isalnum(c) ? static_cast<char>(c) : '_';
                           }
                           return name;
                         });

}  // namespace
