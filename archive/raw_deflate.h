// The deflate parameters every compressor of the archive library uses: raw deflate (no zlib
// header or trailer) with a 32 KiB window and zlib's default memory level.
#pragma once

inline constexpr int kRawDeflateWindowBits = -15;
inline constexpr int kDeflateMemLevel = 8;
// The window, and so the most of the data before a block that can prime its deflate.
inline constexpr unsigned kDeflateWindowSize = 32768;
