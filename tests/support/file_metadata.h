// The times and permission bits of files in tests, read and set straight through the system so
// that they check the platform layer rather than go through it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Gives path time as its last-modification and last-access time. Throws std::runtime_error when
// the times cannot be set.
void SetModificationTime(const std::string& path, time_t time);
// The last-modification and last-access times of path (symbolic links followed). Throw
// std::runtime_error when path cannot be queried.
time_t ModificationTime(const std::string& path);
time_t AccessTime(const std::string& path);
// The permission and special bits of path (symbolic links followed). Throws std::runtime_error
// when path cannot be queried.
uint32_t PermissionBits(const std::string& path);
// The whole mode of path, file type included, as a Unix archiver stores it (symbolic links
// followed). Throws std::runtime_error when path cannot be queried.
uint32_t UnixMode(const std::string& path);
// Takes every write permission away from path (mode 0444). Throws std::runtime_error on error.
void MakeReadOnly(const std::string& path);
