// The Info-ZIP Unicode Path extra field built for non-ASCII entry names.
#include "archive/unicode_path_field.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/record_builder.h"

namespace {

TEST(UnicodePathFieldTest, AsciiNameNeedsNoField) {
  EXPECT_EQ(UnicodePathField("report.txt"), "");
  EXPECT_EQ(UnicodePathField(""), "");
}

TEST(UnicodePathFieldTest, Utf8NameGetsIdSizeVersionCrcAndName) {
  const std::string name = "r\xC3\xA9sum\xC3\xA9.txt";  // résumé.txt, 12 bytes
  const std::string expected = std::string("\x75\x70", 2) + LittleEndian(5 + name.size(), 2) +
                               "\x01" + LittleEndian(Crc32(name), 4) + name;
  EXPECT_EQ(UnicodePathField(name), expected);
  EXPECT_EQ(expected.size(), 4u + 5u + 12u);
}

TEST(UnicodePathFieldTest, NameThatIsNotUtf8GetsNoField) {
  EXPECT_EQ(UnicodePathField("caf\xE9.txt"), "");  // Latin-1, not UTF-8
  EXPECT_EQ(UnicodePathField("\xC3"), "");         // a sequence cut short
}

// What the writer's field says, the reader takes back, for the name it was made for only.
TEST(UnicodePathFieldTest, FieldReadsBackForItsOwnNameOnly) {
  const std::string name = "r\xC3\xA9sum\xC3\xA9.txt";
  const std::string field = UnicodePathField(name);
  const auto* data = reinterpret_cast<const unsigned char*>(field.data()) + 4;
  const uint32_t length = static_cast<uint32_t>(field.size() - 4);
  std::string read;
  EXPECT_TRUE(UnicodePathName(data, length, name.data(), name.size(), &read));
  EXPECT_EQ(read, name);
  EXPECT_FALSE(UnicodePathName(data, length, "other", 5, &read));
  EXPECT_FALSE(UnicodePathName(data, 4, name.data(), name.size(), &read));
}

}  // namespace
