// One archive extracted by every peer tool, for the interop tests that compare what the peers
// take out of an archive with what went into it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"

// What each peer said while it extracted.
struct PeerExtraction {
  ProcessResult unzip;     // Info-ZIP unzip, into unzip-out
  ProcessResult sevenZip;  // 7-Zip, into 7z-out
  ProcessResult bsdtar;    // bsdtar, into bsdtar-out
  ProcessResult python;    // Python's zipfile, into python-out
};

// Extracts archive with Info-ZIP unzip, 7-Zip, bsdtar and Python's zipfile, each into its own
// folder inside folder (unzip-out, 7z-out, bsdtar-out, python-out), running them in folder with
// the extra environment entries ("NAME=value"). Checks nothing: the caller judges the exit
// statuses and the files. Throws std::filesystem::filesystem_error when bsdtar's folder cannot
// be made.
PeerExtraction ExtractWithPeers(const std::string& archive, const std::string& folder,
                                const std::vector<std::string>& environment);
