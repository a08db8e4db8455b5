// Files past 4 GiB between the commands and the peer tools: what `tolvane zip` makes of a
// 5 GiB file, Info-ZIP unzip, 7-Zip, bsdtar and Python's zipfile extract byte for byte, and
// what they write (Info-ZIP zip from a file and from a pipe, 7-Zip, bsdtar, Python streaming
// with force_zip64), `tolvane unzip` extracts with its CRC-32 check. The source is a sparse file
// of zeros with a few marks, one of them across the 4 GiB boundary; the peers' output is
// compared as a stream, and the peers compress at their fastest level, so that no case needs
// more than one extracted copy on disk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr uint64_t kSize = 5ull << 30;

struct PeerWriter {
  const char* name;
  const char* command;  // run by sh in the folder holding big.bin; writes peer.zip
  const char* entry;    // the path of the extracted entry
};

class LargeFileInterop : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"zip", "unzip", "7z", "bsdtar", "python3", "cmp"}) {
      ASSERT_TRUE(ProgramAvailable(tool)) << tool << " is not installed";
    }
    MakeSparseFile(m_folder / "big.bin", kSize,
                   {{0, "the first bytes"},
                    {0xFFFFFFF8, "across the 4 GiB boundary"},
                    {kSize - 9, "the last"}});
  }
  ProcessResult Shell(const std::string& script, const std::string& folder = "") const {
    return RunProcess({"sh", "-c", script}, folder.empty() ? m_folder.path() : folder,
                      {"LC_ALL=C.UTF-8"});
  }
  ScratchFolder m_folder;
};

TEST_F(LargeFileInterop, EveryPeerExtractsWhatTolvaneZipWrote) {
  const ProcessResult zipped = Shell(std::string(TOLVANE_BINARY) + " zip -j 8 big.bin");
  ASSERT_EQ(zipped.exitStatus, 0) << zipped.err;
  // Each peer streams the entry into cmp, which compares it with the source; the peer's own
  // status (its CRC-32 check included) and cmp's go to a file per peer. The four run at once.
  const std::vector<std::pair<std::string, std::string>> peers = {
      {"unzip", "unzip -p big.zip big.bin"},
      {"7z", "7z x -so big.zip big.bin 2>/dev/null"},
      {"bsdtar", "bsdtar -xOf big.zip big.bin"},
      {"python",
       "python3 -c \"import shutil, sys, zipfile; shutil.copyfileobj("
       "zipfile.ZipFile('big.zip').open('big.bin'), sys.stdout.buffer, 1 << 20)\""}};
  std::string script;
  std::string expected;
  for (const auto& [name, command] : peers) {
    // A script made once and read as it runs; its temporaries cost nothing worth a harder read.
    // NOLINTBEGIN(performance-inefficient-string-concatenation)
    script += "( { " + command + "; echo " + name + " $? > " + name + ".rc; } | cmp - big.bin > " +
              name + ".cmp 2>&1; echo cmp $? >> " + name + ".cmp ) & ";
    // NOLINTEND(performance-inefficient-string-concatenation)
    expected += name + " 0\ncmp 0\n";
  }
  script += "wait; cat unzip.rc unzip.cmp 7z.rc 7z.cmp bsdtar.rc bsdtar.cmp python.rc python.cmp";
  const ProcessResult checked = Shell(script);
  EXPECT_EQ(checked.out, expected) << checked.err;

  // Tolvane's own unzip, in a folder of its own so that the source stays.
  const ScratchFolder out;
  const ProcessResult unzipped =
      Shell("cp '" + m_folder / "big.zip" + "' . && " + TOLVANE_BINARY +
                " unzip big.zip && cmp big.bin '" + m_folder / "big.bin" + "'",
            out.path());
  EXPECT_EQ(unzipped.exitStatus, 0) << unzipped.out << unzipped.err;
}

class PeerLargeArchive : public LargeFileInterop, public testing::WithParamInterface<PeerWriter> {};

TEST_P(PeerLargeArchive, TolvaneUnzipExtractsIt) {
  const PeerWriter& peer = GetParam();
  const ProcessResult written = Shell(peer.command);
  ASSERT_EQ(written.exitStatus, 0) << written.out << written.err;
  const ScratchFolder out;
  const ProcessResult unzipped =
      Shell("mv '" + m_folder / "peer.zip" + "' . && " + TOLVANE_BINARY +
                " unzip peer.zip && cmp '" + peer.entry + "' '" + m_folder / "big.bin" + "'",
            out.path());
  EXPECT_EQ(unzipped.exitStatus, 0) << unzipped.out << unzipped.err;
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerLargeArchive,
    testing::Values(
        PeerWriter{"InfoZip", "zip -q -1 peer.zip big.bin", "big.bin"},
        PeerWriter{"InfoZipPipe", "cat big.bin | zip -q -1 peer.zip -", "./-"},
        PeerWriter{"SevenZip", "7z a -tzip -mx1 peer.zip big.bin > /dev/null", "big.bin"},
        PeerWriter{"Bsdtar",
                   "bsdtar --format zip --options zip:compression-level=1 -cf peer.zip big.bin",
                   "big.bin"},
        PeerWriter{
            "PythonForceZip64",
            "python3 -c \"import shutil, zipfile\n"
            "with zipfile.ZipFile('peer.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
            "    with open('big.bin', 'rb') as source, z.open('big.bin', 'w', force_zip64=True) as "
            "entry:\n"
            "        shutil.copyfileobj(source, entry, 1 << 20)\"",
            "big.bin"}),
    [](const testing::TestParamInfo<PeerWriter>& row) { return std::string(row.param.name); });

}  // namespace
