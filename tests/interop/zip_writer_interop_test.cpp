// Archives that CZipWriter writes, handed to the peer tools: Info-ZIP unzip, 7-Zip, bsdtar and
// Python's zipfile test them, extract them byte for byte, and report the names, DOS times,
// attributes and flag bits that were written.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/interop/peer_extraction.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/record_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

// Drives each archive case through external command-line tools and judges them by exit status,
// printed text and extracted files. Before each test the fixture writes the case's archive into
// its own scratch folder, keeping both the path, which the tools read, and the bytes, from which
// one test parses the records itself. Three tests then work on that archive independently: the
// tools' own integrity checks, full extraction, and a field-by-field metadata report. The report
// is compared as one text, so the Python script and the C++ code that builds the expected lines
// must change together.
const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8", "TZ=UTC"};

// Prints, per entry: the name as UTF-8 in hex, the DOS date and time, the attributes, the
// flag bits, the method, the system made by, CRC-32 and size, and the entry comment in hex.
constexpr const char* kZipfileReport = R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print('testzip', z.testzip())
    print('comment', z.comment.hex())
    for i in z.infolist():
        print(i.filename.encode('utf-8').hex(), '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time,
              i.external_attr, i.internal_attr, i.flag_bits, i.compress_type, i.create_system,
              i.CRC, i.file_size, i.comment.hex() or '-')
)";

// The unsigned char loop variable matters: a signed 0xC3 would print as ffffffc3 and be cut to
// "ff" by the three-byte buffer. The bytes C3 A9 give "c3a9"; an empty string gives an empty one.
std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

// The date sits in the upper 16 bits and the time in the lower: 0x58EF6000 gives 2024-07-15
// 12:00:00. Fields are printed raw, as zipfile reports them, so a seconds field of 30 reads 60 on
// both sides.
std::string DosDateText(uint32_t word) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (word >> 25) + 1980,
                (word >> 21) & 0xF, (word >> 16) & 0x1F, (word >> 11) & 0x1F, (word >> 5) & 0x3F,
                (word & 0x1F) * 2);
  return text;
}

// The label is more than a caption: the tests recognise the case "utf-8 name" by it, and the
// test's name is made from it, so labels must stay distinct once punctuation and spaces become
// underscores.
struct InteropCase {
  std::string label;
  std::vector<EntryToWrite> entries;
  std::string comment;
  // The earlier archive's entry is not listed in entries.
  bool appended = false;  // written behind an existing one-entry archive
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const InteropCase& c, std::ostream* out) { *out << c.label; }

std::vector<InteropCase> Cases() {
  std::vector<EntryToWrite> many;
  many.reserve(90);
  // Ninety names of 55 or 56 characters, each behind a 46-byte fixed header, make a central
  // directory of at least 9170 bytes. Sizes and times differ by index, so entries that changed
  // places would show.
  for (int i = 0; i < 90; ++i) {
    many.push_back({.name = "dir-entry-" + std::to_string(i) + std::string(40, 'x') + ".txt",
                    .data = TextLikeBytes(50 + static_cast<size_t>(i), static_cast<unsigned>(i)),
                    .dosDate = 0x58EF6000u + static_cast<uint32_t>(i)});
  }
  // The dates 0x00210000 and 0xFF9FBF7D are the ends of the DOS range, 1980-01-01 00:00:00 and
  // 2107-12-31 23:59:58. The extra fields pass their lengths explicitly because they contain a
  // zero byte, which would otherwise end the string early.
  return {
      {"one entry", {{.name = "report.txt", .data = TextLikeBytes(10000)}}, "", false},
      {"several entries",
       {{.name = "a.txt", .data = TextLikeBytes(3000, 1), .level = 1, .dosDate = 0x00210000},
        {.name = "b.bin", .data = RandomBytes(5000, 2), .level = 2, .externalAttr = 0x21},
        {.name = "c.txt", .data = TextLikeBytes(7000, 3), .level = 6, .dosDate = 0xFF9FBF7D}},
       "",
       false},
      {"empty entry", {{.name = "empty.txt"}}, "", false},
      {"large entry", {{.name = "large.bin", .data = RandomBytes(100000, 5)}}, "", false},
      {"directory over one block", many, "", false},
      {"comments and extra fields",
       {{.name = "commented.txt",
         .data = TextLikeBytes(2000),
         .comment = "entry comment",
         .localExtra = std::string("\x7A\x7A\x04\x00tolv", 8),
         .globalExtra = std::string("\x7A\x7A\x02\x00ok", 6)}},
       "archive comment",
       false},
      {"utf-8 name", {{.name = "caf\xC3\xA9 \xE6\x97\xA5.txt", .data = "UTF-8 name"}}, "", false},
      {"appended",
       {{.name = "second.txt", .data = TextLikeBytes(4000, 8)},
        {.name = "third.txt", .data = TextLikeBytes(6000, 9)}},
       "",
       true},
  };
}

class ZipWriterInterop : public testing::TestWithParam<InteropCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"unzip", "7z", "bsdtar", "python3"}) {
      // A missing tool fails the test here rather than skipping it; after a fatal failure in
      // SetUp, GoogleTest does not run the test body.
      ASSERT_TRUE(ProgramAvailable(tool)) << tool << " is not installed";
    }
    m_archive = m_folder / "archive.zip";
    if (GetParam().appended) {
      // Must come before the write below, which needs an archive to append to.
      WriteArchive(m_archive, {{.name = "first.txt", .data = "first archive"}}, "first");
    }
    m_bytes = WriteArchive(m_archive, GetParam().entries, GetParam().comment, GetParam().appended);
  }

  // The UTF-8 locale lets tools print non-ASCII names as they are, which the comparison of
  // bsdtar's listing relies on.
  ProcessResult Run(const std::vector<std::string>& argv) const {
    return RunProcess(argv, m_folder.path(), kEnvironment);
  }

  // Every entry extracted by the tool into folder holds the bytes that were written.
  void ExpectExtracted(const std::string& tool, const std::string& folder) const {
    for (const EntryToWrite& entry : GetParam().entries) {
      // For an empty entry this is the check that counts, as there are no bytes to compare. A
      // failure leaves only this helper, so the caller goes on to the next tool.
      ASSERT_TRUE(PathExists(folder + "/" + entry.name)) << tool << ": " << entry.name;
      EXPECT_EQ(ReadFileBytes(folder + "/" + entry.name), entry.data) << tool << ": " << entry.name;
    }
  }

  ScratchFolder m_folder;
  std::string m_archive;
  std::string m_bytes;
};

TEST_P(ZipWriterInterop, PeersTestTheArchive) {
  const ProcessResult unzip = Run({"unzip", "-t", m_archive});
  EXPECT_EQ(unzip.exitStatus, 0) << unzip.out << unzip.err;
  EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;
  const ProcessResult sevenZip = Run({"7z", "t", m_archive});
  EXPECT_EQ(sevenZip.exitStatus, 0) << sevenZip.out << sevenZip.err;
  EXPECT_NE(sevenZip.out.find("Everything is Ok"), std::string::npos) << sevenZip.out;
  const ProcessResult bsdtar = Run({"bsdtar", "-tf", m_archive});
  EXPECT_EQ(bsdtar.exitStatus, 0) << bsdtar.err;
  std::string names;
  // Also fixes the order, and for an appended archive shows that the earlier entry is not listed.
  for (const EntryToWrite& entry : GetParam().entries) names += entry.name + "\n";
  EXPECT_EQ(bsdtar.out, names);
  const ProcessResult python = Run({"python3", "-c", kZipfileReport, m_archive});
  EXPECT_EQ(python.exitStatus, 0) << python.err;
  // testzip gives None when every CRC matches, otherwise the first bad entry's name. Only the
  // first line is judged here; the metadata test compares the rest.
  EXPECT_EQ(python.out.substr(0, python.out.find('\n')), "testzip None");
}

TEST_P(ZipWriterInterop, PeersExtractEveryEntryByteForByte) {
  const PeerExtraction peers = ExtractWithPeers(m_archive, m_folder.path(), kEnvironment);
  EXPECT_EQ(peers.unzip.exitStatus, 0) << peers.unzip.err;
  EXPECT_EQ(peers.sevenZip.exitStatus, 0) << peers.sevenZip.out;
  EXPECT_EQ(peers.bsdtar.exitStatus, 0) << peers.bsdtar.err;
  EXPECT_EQ(peers.python.exitStatus, 0) << peers.python.err;
  if (GetParam().appended) {
    // 7-Zip reads a file that starts with a local header from the front: it takes the earlier
    // archive, which appending leaves complete, and warns of the newer one behind it.
    EXPECT_EQ(ReadFileBytes(m_folder / "7z-out/first.txt"), "first archive");
    EXPECT_FALSE(PathExists(m_folder / "7z-out/second.txt"));
    EXPECT_NE(peers.sevenZip.out.find("There are data after the end of archive"),
              std::string::npos);
  } else {
    ExpectExtracted("7z", m_folder / "7z-out");
  }
  ExpectExtracted("bsdtar", m_folder / "bsdtar-out");
  ExpectExtracted("zipfile", m_folder / "python-out");
  // Info-ZIP reads a name without its Unicode Path field as the DOS code page, whatever bit 11.
  if (GetParam().label != "utf-8 name") ExpectExtracted("unzip", m_folder / "unzip-out");
}

TEST_P(ZipWriterInterop, ZipfileReportsWhatWasWritten) {
  const ProcessResult python = Run({"python3", "-c", kZipfileReport, m_archive});
  ASSERT_EQ(python.exitStatus, 0) << python.err;
  std::ostringstream expected;
  expected << "testzip None\ncomment " << Hex(GetParam().comment) << "\n";
  const ArchiveRecords records = ReadArchiveRecords(m_bytes);
  // Guards the indexing below, which pairs central records with entries by position. An appended
  // archive must list just the new entries.
  ASSERT_EQ(records.central.size(), GetParam().entries.size());
  for (size_t i = 0; i < records.central.size(); ++i) {
    const EntryToWrite& entry = GetParam().entries[i];
    // Taken from the archive, so the text comparison shows only that zipfile reads the same flag;
    // the check at the end of the loop tests its value.
    const uint32_t flag = records.central[i].flag;
    // The fixed "8 0" is deflate and made-by system 0, expected even for the empty entry. The name
    // matches only if bit 11 is set for UTF-8, since zipfile otherwise decodes it as code page
    // 437.
    expected << Hex(entry.name) << " " << DosDateText(entry.dosDate) << " " << entry.externalAttr
             << " " << entry.internalAttr << " " << flag << " 8 0 " << Crc32(entry.data) << " "
             << entry.data.size() << " " << (entry.comment.empty() ? "-" : Hex(entry.comment))
             << "\n";
    const bool utf8 = GetParam().label == "utf-8 name";
    // Bits 1 and 2 record the deflate effort: level 1 gives 6, level 2 gives 4, level 6 gives 0
    // and level 9 gives 2.
    const uint32_t levelFlag = entry.level >= 8   ? 2
                               : entry.level == 2 ? 4
                               : entry.level == 1 ? 6
                                                  : 0;
    // Equality also rules out every other bit, such as bit 3 for sizes that follow the data.
    EXPECT_EQ(flag, levelFlag | (utf8 ? 0x800u : 0u)) << entry.name;
  }
  EXPECT_EQ(python.out, expected.str());
}

INSTANTIATE_TEST_SUITE_P(WrittenArchives, ZipWriterInterop, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<InteropCase>& param) {
                           std::string name;
                           // GoogleTest allows only letters, digits and underscores here: "utf-8
                           // name" becomes "utf_8_name".
                           for (char c : param.param.label)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
