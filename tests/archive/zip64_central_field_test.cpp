// CZipReader takes a central value that holds the Zip64 marker from the entry's Zip64 field,
// and refuses a marker without its value, a field too short for the marked values, and values
// that disagree with the local header.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/record_builder.h"

namespace {

// All ones in a 32-bit size or offset field says that the 64-bit value is in the entry's Zip64
// extra field.
constexpr uint32_t kMarker = 0xFFFFFFFF;

// One way to alter a valid entry: change edits fresh copies of its two headers, and opens tells
// whether the archive must still read back whole or be refused with badZipFile.
struct Row {
  const char* what;
  std::function<void(EntryRecord& local, EntryRecord& central)> change;
  bool opens;
};

TEST(Zip64CentralField, MarkedValuesComeFromTheZip64Field) {
  ScratchFolder folder;
  const std::string data = "values in the central Zip64 field\n";
  std::string compressed;
  const EntryRecord entry = MakeEntry("entry.txt", data, 8, &compressed);
  const uint64_t size = entry.uncompressedSize;
  const uint64_t packed = entry.compressedSize;
  const Row rows[] = {
      {"both sizes",
       [=](EntryRecord&, EntryRecord& c) {
         c.uncompressedSize = c.compressedSize = kMarker;
         // The field holds 8 bytes for each marked value, uncompressed size first, then compressed
         // size, then offset.
         c.extra = Zip64CentralExtra({size, packed});
       },
       true},
      {"uncompressed size alone",
       [=](EntryRecord&, EntryRecord& c) {
         c.uncompressedSize = kMarker;
         c.extra = Zip64CentralExtra({size});
       },
       true},
      {"compressed size alone",
       [=](EntryRecord&, EntryRecord& c) {
         c.compressedSize = kMarker;
         // Unmarked values are left out, so the compressed size comes first here, where the row
         // above has the uncompressed size.
         c.extra = Zip64CentralExtra({packed});
       },
       true},
      {"local header offset alone",
       [=](EntryRecord&, EntryRecord& c) {
         c.localHeaderOffset = kMarker;
         // 0 is the true offset, as the local header opens the archive.
         c.extra = Zip64CentralExtra({0});
       },
       true},
      {"all three, behind another record, local sizes in a Zip64 field too",
       [=](EntryRecord& l, EntryRecord& c) {
         c.uncompressedSize = c.compressedSize = c.localHeaderOffset = kMarker;
         // A 5-byte record with one byte of data comes first, so the Zip64 field is found only by
         // stepping over it. The explicit length keeps the zero byte in the string.
         c.extra = std::string("\x55\x54\x01\x00\x07", 5) + Zip64CentralExtra({size, packed, 0});
         l.uncompressedSize = l.compressedSize = kMarker;
         l.extra = Zip64LocalExtra(size, packed);
       },
       true},
      {"marker without a Zip64 field",
       [](EntryRecord&, EntryRecord& c) { c.uncompressedSize = kMarker; }, false},
      {"field too short for two markers",
       [=](EntryRecord&, EntryRecord& c) {
         c.uncompressedSize = c.compressedSize = kMarker;
         // Two markers need 16 bytes of values; the field has 8.
         c.extra = Zip64CentralExtra({size});
       },
       false},
      {"field cut off by the end of the extra field",
       [=](EntryRecord&, EntryRecord& c) {
         c.uncompressedSize = kMarker;
         // Of the 12 bytes, 4 of header and 8 of value, 10 stay: the header still announces 8
         // bytes but 6 follow.
         c.extra = Zip64CentralExtra({size}).substr(0, 10);
       },
       false},
      {"field's size disagrees with the local header",
       [=](EntryRecord&, EntryRecord& c) {
         c.uncompressedSize = kMarker;
         // The low 32 bits still equal the local header's size, so a comparison cut to 32 bits
         // would miss the difference.
         c.extra = Zip64CentralExtra({size + (1ull << 32)});
       },
       false},
      {"field's size disagrees with the local Zip64 field",
       [=](EntryRecord& l, EntryRecord& c) {
         c.compressedSize = kMarker;
         c.extra = Zip64CentralExtra({packed});
         l.uncompressedSize = l.compressedSize = kMarker;
         // The uncompressed size agrees; the compressed size alone is off by one.
         l.extra = Zip64LocalExtra(size, packed + 1);
       },
       false},
      {"field's offset names no local header",
       [](EntryRecord&, EntryRecord& c) {
         c.localHeaderOffset = kMarker;
         // Offset 1 is inside the local header, past the first byte of its signature.
         c.extra = Zip64CentralExtra({1});
       },
       false},
  };
  for (const Row& row : rows) {
    EntryRecord local = entry;
    EntryRecord central = entry;
    row.change(local, central);
    // Built here rather than by OneEntryArchive, which sets the central offset to 0.
    const std::string front = LocalHeader(local) + compressed;
    // Built after the change, like front, because extra fields lengthen the headers and the end
    // record needs the final size and offset.
    const std::string directory = CentralHeader(central);
    const std::string path =
        WriteArchive(folder, front + directory +
                                 EndRecord({0, 0, 1, 1, static_cast<uint32_t>(directory.size()),
                                            static_cast<uint32_t>(front.size()), ""}));
    std::string read;
    ZipEntryInfo info{};
    // Any of these calls may refuse the archive; a row fixes the cause, not the call.
    const CaughtZipError caught = CatchZipError([&] {
      CZipReader reader(path.c_str());
      reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
      read = ReadWholeEntry(reader);
      reader.Close();
    });
    if (row.opens) {
      EXPECT_EQ(caught.cause, 0) << row.what;
      EXPECT_EQ(read, data) << row.what;
      // The caller gets the real sizes, not the markers.
      EXPECT_EQ(info.uncompressedSize, size) << row.what;
      EXPECT_EQ(info.compressedSize, packed) << row.what;
    } else {
      EXPECT_EQ(caught.cause, CZipException::badZipFile) << row.what;
    }
  }
}

}  // namespace
