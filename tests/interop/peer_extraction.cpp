// ExtractWithPeers: the four peers' extraction commands.
#include "tests/interop/peer_extraction.h"

#include <filesystem>

namespace {

constexpr const char* kZipfileExtract = R"(import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
)";

}  // namespace

PeerExtraction ExtractWithPeers(const std::string& archive, const std::string& folder,
                                const std::vector<std::string>& environment) {
  PeerExtraction peers;
  peers.unzip = RunProcess({"unzip", "-q", "-d", "unzip-out", archive}, folder, environment);
  peers.sevenZip = RunProcess({"7z", "x", "-y", "-o7z-out", archive}, folder, environment);
  // bsdtar extracts into a folder that exists; the others make theirs.
  std::filesystem::create_directory(folder + "/bsdtar-out");
  peers.bsdtar = RunProcess({"bsdtar", "-xf", archive, "-C", "bsdtar-out"}, folder, environment);
  peers.python =
      RunProcess({"python3", "-c", kZipfileExtract, archive, "python-out"}, folder, environment);
  return peers;
}
