// File times and the read-only attribute for tests, straight through Win32. Permission bits
// are what the attribute word stands for: 0444 for a read-only file, 0666 otherwise.
#include "tests/support/file_metadata.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace {

// FILETIME counts 100 ns steps from 1601 and time_t counts seconds from 1970; this is the number
// of steps between the two starting points.
constexpr int64_t kEpochDifference = 116444736000000000LL;
constexpr int64_t kStepsPerSecond = 10000000;

WIN32_FILE_ATTRIBUTE_DATA DataOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WideFromUtf8(path.c_str()).c_str(), GetFileExInfoStandard, &data)) {
    throw std::runtime_error("cannot query " + path);
  }
  return data;
}

time_t Seconds(const FILETIME& time) {
  const int64_t steps =
      static_cast<int64_t>(static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
  // Fractions of a second are cut off: 15000000 steps past the epoch give 1.
  return static_cast<time_t>((steps - kEpochDifference) / kStepsPerSecond);
}

}  // namespace

void SetModificationTime(const std::string& path, time_t time) {
  // The reverse of Seconds: time 1 becomes 116444736010000000, split below into the two 32-bit
  // halves of a FILETIME.
  const uint64_t steps = static_cast<uint64_t>(time * kStepsPerSecond + kEpochDifference);
  const FILETIME value{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  // The right to write attributes is all SetFileTime needs, and the backup flag lets the call open
  // folders as well as files.
  HANDLE file = CreateFileW(WideFromUtf8(path.c_str()).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // The null leaves the creation time alone; access and write time both get the value. The result
  // is kept so that the handle is closed before the throw.
  const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &value, &value);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!set) throw std::runtime_error("cannot set the time of " + path);
}

time_t ModificationTime(const std::string& path) { return Seconds(DataOf(path).ftLastWriteTime); }
time_t AccessTime(const std::string& path) { return Seconds(DataOf(path).ftLastAccessTime); }

uint32_t PermissionBits(const std::string& path) {
  return (DataOf(path).dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

void MakeReadOnly(const std::string& path) {
  // This replaces the whole attribute word, so flags such as hidden or archive are dropped.
  if (!SetFileAttributesW(WideFromUtf8(path.c_str()).c_str(), FILE_ATTRIBUTE_READONLY)) {
    throw std::runtime_error("cannot make " + path + " read-only");
  }
}

// Windows keeps no Unix mode: entries made here carry the DOS word alone.
uint32_t UnixMode(const std::string& /*path*/) { return 0; }
