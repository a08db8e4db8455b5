// The compression methods the format numbers.
#include "archive/compression_method.h"

// Answers string literals, which the caller must not free and may keep. Several numbers can share
// one name: 2 to 5 are all "Reduce", and both 20 and 93 are "Zstandard".
const char* CompressionMethodName(uint32_t method) {
  switch (method) {
    case 0:
      return "stored";
    case 1:
      return "Shrink";
    case 2:
    case 3:
    case 4:
    case 5:
      return "Reduce";
    case 6:
      return "Implode";
    case 8:
      return "Deflate";
    case 9:
      return "Deflate64";
    case 10:
      return "PKWARE DCL Implode";
    case 12:
      return "BZip2";
    case 14:
      return "LZMA";
    case 16:
      return "IBM z/OS CMPSC";
    case 18:
      return "IBM TERSE";
    case 19:
      return "IBM LZ77 z";
    case 20:
    case 93:
      return "Zstandard";
    case 94:
      return "MP3";
    case 95:
      return "XZ";
    case 96:
      return "JPEG";
    case 97:
      return "WavPack";
    case 98:
      return "PPMd";
    case 99:
      return "AES encryption";
    // Callers must test for null before they build a message from the answer.
    default:
      return nullptr;
  }
}
