// Reads one of the program's own temporary files back as the program reads it: through CFile,
// since Windows keeps such a file held, shared with nobody, until it is renamed or removed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/file.h"

// The whole content of the own file at path (a few kilobytes at most); fails the test when it
// cannot be opened.
inline std::string ReadOwnFile(const std::string& path) {
  CFile file;
  EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead)) << path;
  std::string content;
  char bytes[4096];
  unsigned count = 0;
  do {
    count = file.Read(bytes, sizeof bytes);
    content.append(bytes, count);
  } while (count > 0);
  file.Close();
  return content;
}
