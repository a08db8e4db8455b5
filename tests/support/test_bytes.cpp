// Deterministic file contents for tests.
#include <random>
#include <string>

#include "tests/support/scratch_folder.h"

// The same size and seed give the same text on every platform: the standard fixes mt19937's
// output, and a plain remainder avoids distributions, whose results vary by library.
std::string TextLikeBytes(size_t size, unsigned seed) {
  static const char* const words[] = {"archive ", "entry ", "deflate ", "central ", "header ",
                                      "record\n", "zip ",   "data ",    "window ",  "stream "};
  std::mt19937 random(seed);
  std::string text;
  // The last word can overshoot size by up to 7 characters.
  text.reserve(size + 16);
  while (text.size() < size) text += words[random() % 10];
  text.resize(size);
  return text;
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}
