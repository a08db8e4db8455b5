// Helpers shared by the reader's tests: counting file reads, the cause an opening raises,
// writing a fixture archive to a scratch folder, and (from tests/support) reading an entry whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "archive/zip_reader.h"
#include "platform/core/fault_injection.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/scratch_folder.h"

// Counts the file reads that action makes, through the platform's fault seam; none fails.
template <typename Action>
int ReadsDuring(Action action) {
  static int reads;
  reads = 0;
  const FileFaultHook previous = SetFileFaultHook([](FileOperation operation, const char*) {
    if (operation == FileOperation::read) ++reads;
    return 0;
  });
  action();
  SetFileFaultHook(previous);
  return reads;
}

// The cause of the CZipException that constructing a reader on path throws; 0 when it opens.
inline int OpenCause(const std::string& path) {
  return CatchZipError([&] { CZipReader reader(path.c_str()); }).cause;
}

// Writes bytes as name in folder and returns its path.
inline std::string WriteArchive(const ScratchFolder& folder, const std::string& bytes,
                                const std::string& name = "fixture.zip") {
  std::string path = folder / name;
  WriteFileBytes(path, bytes);
  return path;
}
