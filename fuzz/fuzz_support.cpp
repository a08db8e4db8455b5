// FuzzInput, the process's scratch folder and the failure exit of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

uint8_t FuzzInput::Byte() {
  if (m_size == 0) return 0;
  --m_size;
  return *m_data++;
}

// The low byte is drawn in its own statement because the operands of | have no fixed evaluation
// order. Bytes 34 12 (hex) give 0x1234; a lone last byte 34 gives 0x0034.
uint16_t FuzzInput::Short() {
  const uint16_t low = Byte();
  return static_cast<uint16_t>(low | static_cast<uint16_t>(Byte()) << 8);
}

uint32_t FuzzInput::Long() {
  const uint32_t low = Short();
  // Widened before the shift: a uint16_t would promote to int, and a high half from 0x8000 up
  // would overflow it.
  return low | static_cast<uint32_t>(Short()) << 16;
}

uint64_t FuzzInput::LongLong() {
  const uint64_t low = Long();
  return low | static_cast<uint64_t>(Long()) << 32;
}

std::string FuzzInput::Bytes(size_t count) {
  // Clamping first keeps m_data within the input and m_size from wrapping below zero.
  if (count > m_size) count = m_size;
  std::string bytes(reinterpret_cast<const char*>(m_data), count);
  m_data += count;
  m_size -= count;
  return bytes;
}

std::string FuzzInput::Rest() { return Bytes(m_size); }

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tolvane-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) PropertyFailed("cannot create a scratch folder");
    m_path = pattern;
  }
  ~ScratchFolder() {
    // The error_code overload reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

std::string ScratchPath(const std::string& name) {
  // Created on the first call and shared by later ones.
  static const ScratchFolder folder;
  return folder.path() + "/" + name;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) PropertyFailed("cannot create the input file");
  size_t done = 0;
  // A write may take only part of the bytes, so each pass resumes at done; empty input leaves an
  // empty file.
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) PropertyFailed("cannot write the input file");
    done += static_cast<size_t>(written);
  }
  ::close(descriptor);
}

void PropertyFailed(const char* what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  // abort skips static destructors, so the scratch folder and its files stay behind.
  std::abort();
}
