// The reader against archives that peer tools wrote: each entry extracted byte for byte,
// CRC-checked, and compared with what the peer itself extracts from the same archive.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

struct PeerCase {
  const char* name;
  const char* tool;     // the program that must be on PATH
  const char* make;     // shell command that writes out.zip in the folder from data.bin
  const char* extract;  // shell command that prints the first entry of out.zip
  uint32_t method;      // the method the peer is expected to choose
  bool deferredSizes;   // whether the peer sets general purpose bit 3
  int extractStatus;    // the peer's exit status when it extracts: unzip warns with 1 about
                        // bytes in front of an archive and still extracts
};

constexpr const char* kUnzip = "unzip -p out.zip";
constexpr const char* kPythonExtract =
    "python3 -c \"import sys,zipfile; z=zipfile.ZipFile('out.zip'); "
    "sys.stdout.buffer.write(z.read(z.infolist()[0]))\"";

const PeerCase kPeerCases[] = {
    {"zip -9", "zip", "zip -q -9 out.zip data.bin", kUnzip, 8, false, 0},
    {"zip -0", "zip", "zip -q -0 out.zip data.bin", kUnzip, 0, false, 0},
    {"zip from standard input", "zip", "zip -q out.zip - < data.bin", kUnzip, 8, false, 0},
    {"zip with an archive comment", "zip",
     "zip -q -9 out.zip data.bin && python3 -c \"print('note ' * 400)\" | zip -q -z out.zip",
     kUnzip, 8, false, 0},
    {"zip behind prepended data", "zip",
     "zip -q -9 in.zip data.bin && head -c 5000 data.bin > out.zip && cat in.zip >> out.zip",
     kUnzip, 8, false, 1},
    {"7z", "7z", "7z a -tzip -bd -y out.zip data.bin > /dev/null", "7z e -so out.zip 2>/dev/null",
     8, false, 0},
    {"bsdtar", "bsdtar", "bsdtar --format zip -cf out.zip data.bin", "bsdtar -xOf out.zip", 8, true,
     0},
    {"python zipfile", "python3",
     "python3 -c \"import zipfile; z=zipfile.ZipFile('out.zip','w',zipfile.ZIP_DEFLATED); "
     "z.write('data.bin'); z.comment=b'archive comment'; z.close()\"",
     kPythonExtract, 8, false, 0},
    {"python zipfile to a pipe", "python3",
     "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.stdout.buffer,'w',"
     "zipfile.ZIP_DEFLATED); z.write('data.bin'); z.close()\" | cat > out.zip",
     kPythonExtract, 8, true, 0},
    {"python zipfile stored to a pipe", "python3",
     "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.stdout.buffer,'w'); "
     "z.writestr('data.bin', open('data.bin','rb').read()); z.close()\" | cat > out.zip",
     kPythonExtract, 0, true, 0},
    {"python zipfile force_zip64", "python3",
     "python3 -c \"import zipfile; z=zipfile.ZipFile('out.zip','w',zipfile.ZIP_DEFLATED); "
     "f=z.open('data.bin','w',force_zip64=True); f.write(open('data.bin','rb').read()); "
     "f.close(); z.close()\"",
     kPythonExtract, 8, false, 0},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const PeerCase& peer, std::ostream* out) { *out << peer.name; }

ProcessResult RunShell(const std::string& command, const std::string& folder) {
  return RunProcess({"sh", "-c", command}, folder);
}

// The first entry's data as the reader delivers it in 2048-byte pieces; the CRC test of Close
// must pass.
std::string ExtractFirstEntry(const std::string& path, ZipEntryInfo* info) {
  CZipReader reader(path.c_str());
  reader.GetEntryInfo(info, nullptr, 0, nullptr, 0, nullptr, 0);
  std::string data = ReadWholeEntry(reader);
  reader.Close();
  return data;
}

class ZipReaderInterop : public ::testing::TestWithParam<PeerCase> {};

TEST_P(ZipReaderInterop, FirstEntryExtractsAsThePeerExtractsIt) {
  const PeerCase& peer = GetParam();
  if (!ProgramAvailable(peer.tool)) GTEST_SKIP() << peer.tool << " is not installed";
  ScratchFolder folder;
  const std::string data = TextLikeBytes(150000, 3) + RandomBytes(40000, 4);
  WriteFileBytes(folder / "data.bin", data);
  const ProcessResult made = RunShell(peer.make, folder.path());
  ASSERT_EQ(made.exitStatus, 0) << made.err;

  ZipEntryInfo info{};
  std::string extracted;
  try {
    extracted = ExtractFirstEntry(folder / "out.zip", &info);
  } catch (CException* error) {
    error->Delete();
    FAIL() << "the reader refused the archive of " << peer.name;
  }
  const ProcessResult theirs = RunShell(peer.extract, folder.path());
  ASSERT_EQ(theirs.exitStatus, peer.extractStatus) << theirs.err;
  EXPECT_TRUE(extracted == data) << "reader differs from the original: " << extracted.size();
  EXPECT_TRUE(extracted == theirs.out) << "reader differs from the peer's extraction";
  EXPECT_EQ(info.crc, Crc32(data));
  EXPECT_EQ(info.method, peer.method);
  EXPECT_EQ((info.flag & 8) != 0, peer.deferredSizes);
}

INSTANTIATE_TEST_SUITE_P(Peers, ZipReaderInterop, ::testing::ValuesIn(kPeerCases),
                         [](const ::testing::TestParamInfo<PeerCase>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(ZipReaderInteropLocalHeaders, PeersWriteZip64LocalSizesForSmallEntries) {
  // The mend under test matters only if the peers really write marked local sizes.
  for (const PeerCase& peer : kPeerCases) {
    const std::string name = peer.name;
    if (name != "zip from standard input" && name != "python zipfile force_zip64") continue;
    if (!ProgramAvailable(peer.tool)) continue;
    ScratchFolder folder;
    WriteFileBytes(folder / "data.bin", TextLikeBytes(1000));
    ASSERT_EQ(RunShell(peer.make, folder.path()).exitStatus, 0);
    const std::string archive = ReadFileBytes(folder / "out.zip");
    ASSERT_GT(archive.size(), 30u);
    EXPECT_EQ(archive.substr(18, 8), std::string(8, '\xFF')) << name;
    EXPECT_EQ(static_cast<unsigned char>(archive[6]) & 8, 0) << name;
  }
}

TEST(ZipReaderInteropWriter, ReadsWhatCZipWriterWrote) {
  if (!ProgramAvailable("unzip")) GTEST_SKIP() << "unzip is not installed";
  ScratchFolder folder;
  const std::string data = TextLikeBytes(70000, 9) + RandomBytes(30000, 8);
  const std::string path = folder / "ours.zip";
  {
    CZipWriter writer(path.c_str(), false);
    ZipNewEntryInfo info;
    writer.OpenEntry("ours.bin", &info, 9, "", nullptr, 0, nullptr, 0, 8);
    writer.WriteEntryData(data.data(), static_cast<unsigned>(data.size()));
    writer.Close("written by the writer");
  }
  ZipEntryInfo info{};
  EXPECT_TRUE(ExtractFirstEntry(path, &info) == data);
  EXPECT_EQ(info.crc, Crc32(data));
  const ProcessResult theirs = RunShell("unzip -p ours.zip", folder.path());
  ASSERT_EQ(theirs.exitStatus, 0) << theirs.err;
  EXPECT_TRUE(theirs.out == data);
}

}  // namespace
