// IsAsciiText and IsUtf8Text over the edges of the well-formed byte sequences.
#include "archive/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, AsciiIsTextBelow0x80) {
  EXPECT_TRUE(IsAsciiText("", 0));
  EXPECT_TRUE(IsAsciiText("report.txt\x7F", 11));
  EXPECT_FALSE(IsAsciiText("caf\xC3\xA9", 5));
  EXPECT_FALSE(IsAsciiText("\x80", 1));
}

TEST(Utf8Text, AcceptsWellFormedSequences) {
  const std::string cases[] = {
      "",
      "plain",
      "caf\xC3\xA9",              // U+00E9
      "\xC2\x80",                 // U+0080, smallest two-byte
      "\xDF\xBF",                 // U+07FF
      "\xE0\xA0\x80",             // U+0800, smallest three-byte
      "\xED\x9F\xBF",             // U+D7FF, below the surrogates
      "\xEE\x80\x80",             // U+E000, above them
      "\xEF\xBF\xBF",             // U+FFFF
      "\xF0\x90\x80\x80",         // U+10000
      "\xF4\x8F\xBF\xBF",         // U+10FFFF, the last
      "\xE6\x97\xA5\xE6\x9C\xAC"  // two CJK characters
  };
  for (const std::string& text : cases) {
    EXPECT_TRUE(IsUtf8Text(text.data(), text.size())) << testing::PrintToString(text);
  }
}

TEST(Utf8Text, RefusesMalformedSequences) {
  const std::string cases[] = {
      "\x80",              // a continuation without lead
      "caf\xE9",           // Latin-1
      "\xC0\xAF",          // overlong '/'
      "\xC1\xBF",          // overlong
      "\xE0\x9F\xBF",      // overlong three-byte
      "\xF0\x8F\xBF\xBF",  // overlong four-byte
      "\xED\xA0\x80",      // U+D800, a surrogate
      "\xED\xBF\xBF",      // U+DFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // no such lead
      "\xFF",
      "\xC3",              // cut short
      "\xE6\x97",          // cut short
      "\xC3\x28",          // second byte no continuation
      "\xE6\x97\x28",      // third byte no continuation
      "\xF0\x90\x80\x28",  // fourth byte no continuation
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(IsUtf8Text(text.data(), text.size())) << testing::PrintToString(text);
  }
}

TEST(Utf8Text, LooksOnlyAtTheGivenLength) {
  const char text[] = "ok\xC3\xA9";
  EXPECT_FALSE(IsUtf8Text(text, 3));  // the sequence is cut at the length
  EXPECT_TRUE(IsUtf8Text(text, 4));
}

}  // namespace
