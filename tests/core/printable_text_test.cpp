// Names escaped for messages, and the UTF-8 sequences they keep.
#include "platform/core/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, EscapesControlBytesDeleteAndBrokenUtf8Only) {
  struct Row {
    std::string text;
    std::string printable;
  };
  const Row rows[] = {
      {"plain.txt", "plain.txt"},
      {"r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"\t\n\r\x7F", "\\x09\\x0a\\x0d\\x7f"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"latin1 \xE9t\xE9", "latin1 \\xe9t\\xe9"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xE2\x82", "cut \\xe2\\x82"},
      {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
      {"C:\\data\\x", "C:\\data\\x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.printable);
    EXPECT_EQ(PrintableText(row.text), row.printable);
  }
}

TEST(PrintableText, SequenceLengthOfEachForm) {
  const auto length = [](const std::string& text) {
    return Utf8SequenceLength(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  };
  EXPECT_EQ(length(""), 0u);
  EXPECT_EQ(length("a"), 1u);
  EXPECT_EQ(length("\xC3\xA9x"), 2u);
  EXPECT_EQ(length("\xE2\x82\xAC"), 3u);
  EXPECT_EQ(length("\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(length("\xE2\x82"), 0u);
  EXPECT_EQ(length("\x80"), 0u);
}

}  // namespace
