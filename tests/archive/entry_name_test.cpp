// Entry names as text: the Unicode Path field when it is valid for the stored name, the stored
// bytes when they say they are UTF-8 or are ASCII, code page 437 otherwise; and the reader's
// GetEntryName over an archive built byte by byte.
#include "archive/entry_name.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/code_page_437.h"
#include "archive/zip_reader.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr uint32_t kUtf8Flag = 0x800;

// A Unicode Path record for stored naming name, with the version and CRC-32 given.
std::string UnicodePath(const std::string& name, const std::string& stored, uint32_t version = 1) {
  const std::string data = LittleEndian(version, 1) + LittleEndian(Crc32(stored), 4) + name;
  return LittleEndian(0x7075, 2) + LittleEndian(data.size(), 2) + data;
}

struct NameCase {
  const char* what;
  std::string stored;
  uint32_t flag;
  std::string extra;
  std::string expected;
  uint32_t versionMadeBy = 20;  // MS-DOS
};

class EntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, TakesTheEncodingTheArchiveGives) {
  const NameCase& c = GetParam();
  EXPECT_EQ(EntryNameText(c.stored.data(), c.stored.size(), c.flag, c.versionMadeBy,
                          reinterpret_cast<const unsigned char*>(c.extra.data()),
                          static_cast<uint32_t>(c.extra.size())),
            c.expected);
}

const std::string kDosName = "\x91o\x86.txt";           // "æoå.txt" in code page 437
const std::string kUtf8Name = "\xC3\xA6o\xC3\xA5.txt";  // "æoå.txt" in UTF-8

INSTANTIATE_TEST_SUITE_P(
    Names, EntryNameTest,
    testing::Values(
        NameCase{"Ascii", "report.txt", 0, "", "report.txt"},
        NameCase{"CodePage437", kDosName, 0, "", kUtf8Name},
        NameCase{"Utf8Flag", kUtf8Name, kUtf8Flag, "", kUtf8Name},
        // Unix tools store the file system's bytes, UTF-8 or not, without the flag.
        NameCase{"Utf8FromAUnixHost", kUtf8Name, 0, "", kUtf8Name, 0x031E},
        NameCase{"OtherBytesFromAUnixHost", kDosName, 0, "", kDosName, 0x0314},
        NameCase{"Utf8FromAnNtfsHost", kUtf8Name, 0, "",
                 "\xE2\x94\x9C\xC2\xAAo\xE2\x94\x9C\xC3\x91.txt", 0x0A14},
        NameCase{"UnicodePathOverAUnixHostsBytes", kDosName, 0,
                 UnicodePath("\xC3\xA9t\xC3\xA9.txt", kDosName), "\xC3\xA9t\xC3\xA9.txt", 0x031E},
        // Bit 11 is the archive's word: bytes it calls UTF-8 are taken as they are.
        NameCase{"Utf8FlagOnOtherBytes", kDosName, kUtf8Flag, "", kDosName},
        NameCase{"UnicodePathWins", kDosName, 0, UnicodePath("\xC3\xA9t\xC3\xA9.txt", kDosName),
                 "\xC3\xA9t\xC3\xA9.txt"},
        NameCase{"UnicodePathBehindOtherRecords", kDosName, 0,
                 ExtendedTimestampExtra(1, {5}) + UnicodePath("x\xC3\xA9", kDosName), "x\xC3\xA9"},
        NameCase{"UnicodePathOverAsciiName", "a.txt", 0, UnicodePath("b\xC3\xA9.txt", "a.txt"),
                 "b\xC3\xA9.txt"},
        NameCase{"UnicodePathOfAnotherName", kDosName, 0, UnicodePath("other", "renamed"),
                 kUtf8Name},
        NameCase{"UnicodePathOfVersion2", kDosName, 0, UnicodePath("other", kDosName, 2),
                 kUtf8Name},
        NameCase{"UnicodePathNotUtf8", kDosName, 0, UnicodePath("caf\xE9", kDosName), kUtf8Name},
        NameCase{"UnicodePathCutShort", kDosName, 0, UnicodePath("other", kDosName).substr(0, 8),
                 kUtf8Name},
        NameCase{"EndsAtItsFirstNul", std::string("a\0b", 3), 0, "", "a"},
        NameCase{"UnicodePathEndsAtItsFirstNul", kDosName, 0,
                 UnicodePath(std::string("x\0y", 3), kDosName), "x"},
        // Code page 437 has no byte that reads as a separator or a dot beyond ASCII's own.
        NameCase{"SeparatorsStay", "d\x81r/..\\f\xE1.txt", 0, "", "d\xC3\xBCr/..\\f\xC3\x9F.txt"}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.what); });

TEST(CodePage437Test, EveryUpperByteBecomesOneCharacterOfTwoOrThreeBytes) {
  // A few the code page is known for, at each end and in the middle of the upper half.
  EXPECT_EQ(Utf8FromCodePage437("\x80\x9E\xB0\xE1\xFE\xFF", 6),
            "\xC3\x87\xE2\x82\xA7\xE2\x96\x91\xC3\x9F\xE2\x96\xA0\xC2\xA0");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string text = Utf8FromCodePage437(&c, 1);
    ASSERT_GE(text.size(), 2u) << byte;
    ASSERT_LE(text.size(), 3u) << byte;
    EXPECT_EQ(static_cast<unsigned char>(text[0]) & 0xC0, 0xC0) << byte;
  }
  EXPECT_EQ(Utf8FromCodePage437("plain", 5), "plain");
}

TEST(ZipReaderEntryName, GetEntryNameReadsTheNameAndTheCentralExtraField) {
  ScratchFolder folder;
  std::string compressed;
  EntryRecord central = MakeEntry(kDosName, "data", 8, &compressed);
  EntryRecord local = central;
  central.extra = UnicodePath("\xC3\xA9t\xC3\xA9.txt", kDosName);
  CZipReader dosName(WriteArchive(folder, OneEntryArchive(local, compressed, local)).c_str());
  EXPECT_EQ(dosName.GetEntryName().str(), kUtf8Name);
  CZipReader unicodePath(
      WriteArchive(folder, OneEntryArchive(local, compressed, central), "u.zip").c_str());
  EXPECT_EQ(unicodePath.GetEntryName().str(), "\xC3\xA9t\xC3\xA9.txt");
}

}  // namespace
