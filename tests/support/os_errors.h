// The system's error numbers that tests inject through the fault seam and expect in a
// CFileException: errno values on POSIX, Win32 error codes on Windows.
#pragma once

#ifdef _WIN32
inline constexpr int kIoError = 1117;          // ERROR_IO_DEVICE
inline constexpr int kDiskFullError = 112;     // ERROR_DISK_FULL
inline constexpr int kNotFoundError = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr int kMissingFolderError = 3;  // ERROR_PATH_NOT_FOUND
inline constexpr int kAccessDeniedError = 5;   // ERROR_ACCESS_DENIED
inline constexpr int kFolderOpenedError = 5;   // a folder opened as a file: access denied
#else
#include <cerrno>
inline constexpr int kIoError = EIO;
inline constexpr int kDiskFullError = ENOSPC;
inline constexpr int kNotFoundError = ENOENT;
inline constexpr int kMissingFolderError = ENOENT;
inline constexpr int kAccessDeniedError = EACCES;
inline constexpr int kFolderOpenedError = EISDIR;
#endif
