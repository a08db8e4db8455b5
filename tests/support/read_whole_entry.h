// Reads a CZipReader's current entry to its end, for the reader's tests and the tests that check
// archives by reading them back.
#pragma once

#include <cstdint>
#include <string>

#include "archive/zip_reader.h"

// Opens the current entry and reads it to its end in pieces of bufferSize bytes; leaves the
// entry open, so that the caller's CloseEntry or Close makes the CRC check. Raises what OpenEntry
// and ReadEntryData raise.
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
