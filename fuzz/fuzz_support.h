// What the fuzz targets share: a cursor that draws parameters from the fuzzer's input, a
// scratch folder for the files they write, and the disposal of the library's exceptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Draws values from the front of an input; once it is used up every value is 0 and every
// byte string empty, so that any input decodes.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  uint8_t Byte();
  uint16_t Short();
  uint32_t Long();
  uint64_t LongLong();
  // The next count bytes, or fewer when the input ends first.
  std::string Bytes(size_t count);
  // Everything not yet drawn.
  std::string Rest();
  size_t Remaining() const { return m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

// A folder of its own for the process, removed with its files when the process ends normally.
// Returns the path of name inside it.
std::string ScratchPath(const std::string& name);

// Writes bytes to path, replacing the file; aborts the process when that fails, since the
// target cannot run without it.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Stops the process so that the fuzzer records the input: a property of the library failed.
[[noreturn]] void PropertyFailed(const char* what);
