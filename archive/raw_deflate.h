// The deflate parameters every compressor of the archive library uses besides the window bits
// of zip_format.h: zlib's default memory level, and the window those bits give.
#pragma once

#include "archive/zip_format.h"

inline constexpr int kDeflateMemLevel = 8;
// The window, and so the most of the data before a block that can prime its deflate.
inline constexpr unsigned kDeflateWindowSize = 1u << -zip_format::kRawDeflateWindowBits;
static_assert(kDeflateWindowSize == 32768);
