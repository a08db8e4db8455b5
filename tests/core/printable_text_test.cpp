// Names escaped for messages, and the UTF-8 sequences they keep.
#include "platform/core/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, EscapesControlsBrokenUtf8AndBidirectionalFormattingOnly) {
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
      // C1 controls: raw bytes are no UTF-8, their UTF-8 forms are controls all the same.
      {"csi \x9B"
       "2J osc \x9D"
       "0;t\x07",
       "csi \\x9b2J osc \\x9d0;t\\x07"},
      {"nel \xC2\x85 csi \xC2\x9B"
       "2J \xC2\x9F",
       "nel \\xc2\\x85 csi \\xc2\\x9b2J \\xc2\\x9f"},
      {"nbsp \xC2\xA0 stays", "nbsp \xC2\xA0 stays"},
      // Bidirectional formatting: embeddings, overrides, isolates and marks.
      {"a\xE2\x80\xAE"
       "fdp.exe",
       "a\\xe2\\x80\\xaefdp.exe"},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
       "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
      {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
      // Their neighbours stay: U+2014, U+202F after the overrides, U+2060 before the isolates.
      {"\xE2\x80\x94\xE2\x80\xAF\xE2\x81\xA0", "\xE2\x80\x94\xE2\x80\xAF\xE2\x81\xA0"},
      {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\\xe2\\x80\\xa8para\\xe2\\x80\\xa9"},
      {"hebrew \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "hebrew \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.printable);
    EXPECT_EQ(PrintableText(row.text), row.printable);
    // What is shown escaped shows the same when escaped again.
    EXPECT_EQ(PrintableText(row.printable), row.printable);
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
