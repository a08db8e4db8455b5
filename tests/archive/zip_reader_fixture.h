// Helpers shared by the reader's tests: catching the library's exceptions, writing a fixture
// archive to a scratch folder, and reading an entry whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "platform/core/file_exception.h"
#include "tests/support/scratch_folder.h"

// What an action threw: the cause of a CZipException (0 when none was thrown) and whether the
// exception named the reading side and which file. The exception is deleted.
struct CaughtZipError {
  int cause = 0;
  bool writing = true;
  std::string fileName;
};

template <typename Action>
CaughtZipError CatchZipError(Action action) {
  CaughtZipError caught;
  try {
    action();
  } catch (CZipException* error) {
    caught = {error->m_iCause, error->m_bWriting, error->m_strFileName.str()};
    error->Delete();
  }
  return caught;
}

// The cause of the CZipException that constructing a reader on path throws; 0 when it opens.
inline int OpenCause(const std::string& path) {
  return CatchZipError([&] { CZipReader reader(path.c_str()); }).cause;
}

// Writes bytes as name in folder and returns its path.
inline std::string WriteArchive(const ScratchFolder& folder, const std::string& bytes,
                                const std::string& name = "fixture.zip") {
  const std::string path = folder / name;
  WriteFileBytes(path, bytes);
  return path;
}

// Opens the current entry and reads it to its end in pieces of bufferSize bytes.
inline std::string ReadWholeEntry(CZipReader& reader, uint32_t bufferSize = 2048) {
  std::string data;
  std::string piece(bufferSize, '\0');
  reader.OpenEntry();
  for (;;) {
    const int32_t got = reader.ReadEntryData(piece.data(), bufferSize);
    data.append(piece, 0, static_cast<size_t>(got));
    if (got < static_cast<int32_t>(bufferSize)) break;
  }
  return data;
}
