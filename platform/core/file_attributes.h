// The DOS attribute word of a file, as archives store it: the system's own word on Windows,
// built from and applied to the file's mode on POSIX.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFileAttributeNormal = 0x00;
inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeHidden = 0x02;
inline constexpr uint32_t kFileAttributeSystem = 0x04;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// The attribute word of the file at path (symbolic links followed), or kInvalidFileAttributes
// when it cannot be queried. On POSIX: 0x10 for a folder, 0x20 for any other file, plus 0x01
// when the owner may not write. On Windows the whole word the system keeps.
uint32_t GetFileAttributes(const char* path);

// Applies attributes to the file at path. When the high 16 bits hold a Unix mode (regular or
// without a type), its permission bits (0777 only, less the umask) replace the file's on POSIX,
// and its owner's write bit decides read-only on Windows; 0x01 then makes the file read-only.
// Without a Unix mode, a word without 0x01 makes the file writable again (for the owner on
// POSIX). POSIX clears setuid, setgid and sticky bits; Windows applies only the bits a file may be
// given (read-only, hidden, system, archive, not indexed). Answers FALSE when the file cannot be
// changed.
bool SetFileAttributes(const char* path, uint32_t attributes);
