// The DOS attribute word of a file, as archives store it, built from and applied to the
// POSIX mode.
#pragma once

#include <sys/types.h>

#include <cstdint>

inline constexpr uint32_t kFileAttributeNormal = 0x00;
inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeHidden = 0x02;
inline constexpr uint32_t kFileAttributeSystem = 0x04;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// 0x10 for a folder, 0x20 for any other file, plus 0x01 when the owner may not write.
uint32_t AttributesFromMode(mode_t mode);

// The attribute word of the file at path (symbolic links followed), or kInvalidFileAttributes
// when it cannot be queried; errno then tells why.
uint32_t GetFileAttributes(const char* path);

// Applies attributes to the file at path. When the high 16 bits hold a Unix regular-file mode,
// its permission bits (0777 only) replace the file's; 0x01 then removes every write permission.
// Without a Unix mode, a word without 0x01 gives the owner write permission back. setuid,
// setgid and sticky bits are always cleared. Answers FALSE when the file cannot be changed;
// errno then tells why.
bool SetFileAttributes(const char* path, uint32_t attributes);
