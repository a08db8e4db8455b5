// CZipReader's extraction: the local header check, stored and inflated reading through the
// window, the CRC test, and every way damaged data must end in an exception.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "archive/zip_reader_internal.h"
#include "tests/archive/zip_reader_fixture.h"
#include "tests/support/caught_zip_error.h"
#include "tests/support/read_whole_entry.h"
#include "tests/support/record_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

class ZipReaderEntry : public ::testing::Test {
 protected:
  // An archive of data as its one entry, local and central headers alike.
  std::string Archive(const std::string& data, uint32_t method) {
    std::string compressed;
    const EntryRecord record = MakeEntry("entry.bin", data, method, &compressed);
    return WriteArchive(m_folder, OneEntryArchive(record, compressed, record));
  }
  // An archive whose local header is local and central header is central, around compressed.
  std::string Archive(const EntryRecord& local, const std::string& compressed,
                      const EntryRecord& central) {
    return WriteArchive(m_folder, OneEntryArchive(local, compressed, central));
  }

  ScratchFolder m_folder;
};

TEST_F(ZipReaderEntry, DeliversFullPiecesUntilTheLast) {
  for (const size_t size : {1u, 2047u, 2048u, 4096u, 5000u, 100000u}) {
    for (const uint32_t method : {0u, 8u}) {
      const std::string data = TextLikeBytes(size, static_cast<unsigned>(size));
      CZipReader reader(Archive(data, method).c_str());
      reader.OpenEntry();
      std::string delivered;
      char piece[2048];
      for (;;) {
        const int32_t got = reader.ReadEntryData(piece, sizeof piece);
        delivered.append(piece, static_cast<size_t>(got));
        // Only the call that reaches the end delivers less than asked.
        if (delivered.size() < data.size()) {
          ASSERT_EQ(got, 2048) << size << " method " << method;
        }
        if (got < 2048) break;
      }
      EXPECT_EQ(delivered, data) << size << " method " << method;
      EXPECT_NO_THROW(reader.CloseEntry());
    }
  }
}

TEST_F(ZipReaderEntry, LargeBufferReceivesExactlyTheEntry) {
  const std::string data = TextLikeBytes(3000);
  for (const uint32_t method : {0u, 8u}) {
    CZipReader reader(Archive(data, method).c_str());
    reader.OpenEntry();
    std::string buffer(10000, '#');
    EXPECT_EQ(reader.ReadEntryData(buffer.data(), 10000), 3000);
    EXPECT_EQ(buffer.substr(0, 3000), data);
    EXPECT_EQ(buffer[3000], '#');
    EXPECT_EQ(reader.ReadEntryData(buffer.data(), 10000), 0);
    reader.Close();
  }
}

TEST_F(ZipReaderEntry, EmptyEntryReadsNothingAndPasses) {
  for (const uint32_t method : {0u, 8u}) {
    CZipReader reader(Archive("", method).c_str());
    reader.OpenEntry();
    char buffer[16];
    EXPECT_EQ(ReadsDuring([&] { EXPECT_EQ(reader.ReadEntryData(buffer, 16), 0); }), 0);
    EXPECT_NO_THROW(reader.CloseEntry());
  }
}

TEST_F(ZipReaderEntry, StoredEntryPassesThroughThreeWindowFills) {
  const std::string data = RandomBytes(2 * 16384 + 100);
  CZipReader reader(Archive(data, 0).c_str());
  reader.OpenEntry();
  std::string buffer(data.size(), '\0');
  int32_t got = 0;
  EXPECT_EQ(ReadsDuring([&] { got = reader.ReadEntryData(buffer.data(), 40000); }), 3);
  EXPECT_EQ(got, static_cast<int32_t>(data.size()));
  EXPECT_EQ(buffer, data);
  EXPECT_NO_THROW(reader.Close());
}

TEST_F(ZipReaderEntry, DeflatedEntryAcrossRefillsWithInfoQueriesBetween) {
  const std::string data = RandomBytes(60000) + TextLikeBytes(60000);
  CZipReader reader(Archive(data, 8).c_str());
  reader.OpenEntry();
  std::string delivered;
  char piece[2048];
  for (int32_t got = 2048; got == 2048;) {
    got = reader.ReadEntryData(piece, sizeof piece);
    delivered.append(piece, static_cast<size_t>(got));
    char name[32];
    reader.GetEntryInfo(nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
    reader.GoToFirstEntry();
  }
  EXPECT_EQ(delivered, data);
  EXPECT_NO_THROW(reader.CloseEntry());
}

TEST_F(ZipReaderEntry, FlippedStoredByteFailsTheCrcTestEveryTime) {
  std::string compressed;
  const std::string data = TextLikeBytes(5000);
  const EntryRecord record = MakeEntry("entry.bin", data, 0, &compressed);
  compressed[4000] ^= 0x01;
  const std::string path = Archive(record, compressed, record);
  {
    CZipReader reader(path.c_str());
    EXPECT_EQ(ReadWholeEntry(reader).size(), data.size());
    EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badCrc);
    EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badCrc);
    EXPECT_EQ(CatchZipError([&] { reader.Close(); }).cause, CZipException::badCrc);
    EXPECT_EQ(CatchZipError([&] { reader.OpenEntry(); }).cause, CZipException::badCrc);
  }
  // Closed before its end, the same entry is not tested.
  CZipReader reader(path.c_str());
  reader.OpenEntry();
  char piece[100];
  EXPECT_EQ(reader.ReadEntryData(piece, sizeof piece), 100);
  EXPECT_NO_THROW(reader.CloseEntry());
}

TEST_F(ZipReaderEntry, DeferredSizesAreNotComparedButTheNameLengthIs) {
  std::string compressed;
  const std::string data = TextLikeBytes(3000);
  const EntryRecord central = MakeEntry("entry.bin", data, 8, &compressed);
  EntryRecord local = central;
  local.crc = 0;
  local.compressedSize = 0;
  local.uncompressedSize = 0;
  local.flag = 8;
  {
    CZipReader reader(Archive(local, compressed, central).c_str());
    EXPECT_EQ(ReadWholeEntry(reader), data);
    EXPECT_NO_THROW(reader.CloseEntry());
  }
  local.flag = 0;
  EXPECT_EQ(CatchZipError([&] {
              CZipReader reader(Archive(local, compressed, central).c_str());
              reader.OpenEntry();
            }).cause,
            CZipException::badZipFile);
  local.flag = 8;
  local.name = "entry.bin2";
  EXPECT_EQ(CatchZipError([&] {
              CZipReader reader(Archive(local, compressed, central).c_str());
              reader.OpenEntry();
            }).cause,
            CZipException::badZipFile);
}

TEST_F(ZipReaderEntry, LocalExtraFieldOfOtherLengthIsSkipped) {
  std::string compressed;
  const std::string data = TextLikeBytes(3000);
  EntryRecord central = MakeEntry("entry.bin", data, 8, &compressed);
  central.extra = std::string("\x99\x99\x02\x00zz", 6);
  EntryRecord local = central;
  local.extra = std::string("\x98\x98\x07\x00", 4) + "seven!!";
  CZipReader reader(Archive(local, compressed, central).c_str());
  EXPECT_EQ(ReadWholeEntry(reader), data);
  EXPECT_NO_THROW(reader.Close());
}

TEST_F(ZipReaderEntry, DisagreeingLocalHeadersFailBeforeAnEntryIsOpen) {
  std::string compressed;
  const EntryRecord central = MakeEntry("entry.bin", TextLikeBytes(100), 8, &compressed);
  struct Case {
    const char* what;
    void (*change)(EntryRecord& local, EntryRecord& central);
  };
  const Case cases[] = {
      {"method differs", [](EntryRecord& l, EntryRecord&) { l.method = 0; }},
      {"method 12 in both",
       [](EntryRecord& l, EntryRecord& c) {
         l.method = 12;
         c.method = 12;
       }},
      {"crc differs", [](EntryRecord& l, EntryRecord&) { l.crc ^= 1; }},
      {"compressed size differs", [](EntryRecord& l, EntryRecord&) { ++l.compressedSize; }},
      {"uncompressed size differs", [](EntryRecord& l, EntryRecord&) { ++l.uncompressedSize; }},
      {"name length differs", [](EntryRecord& l, EntryRecord&) { l.name += "x"; }},
      {"Zip64 marker in the local sizes without Zip64 field",
       [](EntryRecord& l, EntryRecord&) { l.compressedSize = l.uncompressedSize = 0xFFFFFFFF; }},
      {"Zip64 field with another size",
       [](EntryRecord& l, EntryRecord& c) {
         l.compressedSize = l.uncompressedSize = 0xFFFFFFFF;
         l.extra = Zip64LocalExtra(c.uncompressedSize + 1, c.compressedSize);
       }},
      {"Zip64 field cut short",
       [](EntryRecord& l, EntryRecord& c) {
         l.compressedSize = l.uncompressedSize = 0xFFFFFFFF;
         l.extra = Zip64LocalExtra(c.uncompressedSize, c.compressedSize).substr(0, 12);
       }},
  };
  for (const Case& c : cases) {
    EntryRecord local = central;
    EntryRecord changed = central;
    c.change(local, changed);
    CZipReader reader(Archive(local, compressed, changed).c_str());
    EXPECT_EQ(CatchZipError([&] { reader.OpenEntry(); }).cause, CZipException::badZipFile)
        << c.what;
    // No entry was opened: reading is a wrong call.
    char byte;
    EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(&byte, 1); }).cause,
              CZipException::badFuncParam)
        << c.what;
  }
}

TEST_F(ZipReaderEntry, LocalZip64SizesAreComparedWithTheCentralOnes) {
  std::string compressed;
  const std::string data = TextLikeBytes(5000);
  const EntryRecord central = MakeEntry("entry.bin", data, 8, &compressed);
  EntryRecord local = central;
  local.compressedSize = local.uncompressedSize = 0xFFFFFFFF;
  // The Zip64 field behind another extra record.
  local.extra = std::string("\x55\x54\x01\x00\x07", 5) +
                Zip64LocalExtra(central.uncompressedSize, central.compressedSize);
  CZipReader reader(Archive(local, compressed, central).c_str());
  EXPECT_EQ(ReadWholeEntry(reader), data);
  EXPECT_NO_THROW(reader.Close());
}

TEST_F(ZipReaderEntry, ReadingWithoutAnOpenEntryIsAWrongCall) {
  CZipReader reader(Archive("abc", 8).c_str());
  char buffer[8];
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(buffer, 8); }).cause,
            CZipException::badFuncParam);
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(nullptr, 0); }).cause,
            CZipException::badFuncParam);
  reader.OpenEntry();
  EXPECT_EQ(reader.ReadEntryData(nullptr, 8), 0);
  EXPECT_EQ(reader.ReadEntryData(buffer, 0), 0);
  EXPECT_EQ(reader.ReadEntryData(buffer, 8), 3);
  reader.CloseEntry();
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(buffer, 8); }).cause,
            CZipException::badFuncParam);
}

TEST_F(ZipReaderEntry, CloseClosesOnceAndReopeningStartsAfresh) {
  const std::string data = TextLikeBytes(10000);
  CZipReader reader(Archive(data, 8).c_str());
  reader.OpenEntry();
  char piece[100];
  reader.ReadEntryData(piece, sizeof piece);
  // Opening again closes the entry and starts from its first byte.
  EXPECT_EQ(ReadWholeEntry(reader), data);
  EXPECT_FALSE(reader.IsClosed());
  reader.Close();
  EXPECT_TRUE(reader.IsClosed());
  EXPECT_NO_THROW(reader.Close());
  // Exceptions after closing carry no file name.
  const CaughtZipError caught = CatchZipError([&] { reader.ReadEntryData(piece, 1); });
  EXPECT_EQ(caught.cause, CZipException::badFuncParam);
  EXPECT_EQ(caught.fileName, "");
}

TEST_F(ZipReaderEntry, InflateStreamReleasedByCloseEntryAndByTheDestructor) {
  const std::string data = RandomBytes(50000);
  {
    CZipReader reader(Archive(data, 8).c_str());
    reader.OpenEntry();
    EXPECT_GT(reader.m_allocations.GetCount(), 0);
    reader.CloseEntry();
    EXPECT_EQ(reader.m_allocations.GetCount(), 0);
  }
  // Destroyed in the middle of an entry: the base frees zlib's blocks (the leak checker of the
  // sanitizer build holds this).
  CZipReader reader(Archive(data, 8).c_str());
  reader.OpenEntry();
  char piece[2048];
  EXPECT_EQ(reader.ReadEntryData(piece, sizeof piece), 2048);
  EXPECT_GT(reader.m_allocations.GetCount(), 0);
}

TEST_F(ZipReaderEntry, DeflateStreamEndingBeforeTheSizeIsRefused) {
  std::string compressed;
  const std::string data = TextLikeBytes(3000);
  EntryRecord record = MakeEntry("entry.bin", data, 8, &compressed);
  // The central directory promises more than the stream holds; CRC of the longer text.
  record.uncompressedSize = 3001;
  record.crc = Crc32(data + "x");
  CZipReader reader(Archive(record, compressed, record).c_str());
  reader.OpenEntry();
  std::string buffer(4000, '\0');
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(buffer.data(), 4000); }).cause,
            CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(buffer.data(), 4000); }).cause,
            CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.Close(); }).cause, CZipException::badZipFile);
}

TEST_F(ZipReaderEntry, DeflateStreamEndingBeforeTheSizeIsRefusedWithSmallPieces) {
  std::string compressed;
  const std::string data = TextLikeBytes(3000);
  EntryRecord record = MakeEntry("entry.bin", data, 8, &compressed);
  record.uncompressedSize = 4000;
  CZipReader reader(Archive(record, compressed, record).c_str());
  EXPECT_EQ(CatchZipError([&] { ReadWholeEntry(reader, 1000); }).cause, CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badZipFile);
}

TEST_F(ZipReaderEntry, StoredEntryShorterThanItsSizeIsRefused) {
  std::string compressed;
  const std::string data = TextLikeBytes(20000);
  EntryRecord record = MakeEntry("entry.bin", data, 0, &compressed);
  record.compressedSize = 17000;
  compressed.resize(17000);
  CZipReader reader(Archive(record, compressed, record).c_str());
  ASSERT_EQ(CatchZipError([&] { reader.OpenEntry(); }).cause, 0);
  EXPECT_EQ(CatchZipError([&] { ReadWholeEntry(reader, 4096); }).cause, CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badZipFile);
}

TEST_F(ZipReaderEntry, ArchiveEndingInsideTheDataIsRefused) {
  // The central header points at a local header inside the archive comment, whose data would
  // run past the end of the file.
  std::string compressed;
  const std::string data = TextLikeBytes(5000);
  EntryRecord record = MakeEntry("entry.bin", data, 8, &compressed);
  const std::string local = LocalHeader(record) + compressed.substr(0, 100);
  const std::string central = CentralHeader(record);
  EndRecordFields end;
  end.centralDirSize = static_cast<uint32_t>(central.size());
  end.centralDirOffset = 0;
  end.comment = local;
  record.localHeaderOffset = static_cast<uint32_t>(central.size()) + 22;
  const std::string archive = CentralHeader(record) + EndRecord(end);
  CZipReader reader(WriteArchive(m_folder, archive).c_str());
  ASSERT_EQ(CatchZipError([&] { reader.OpenEntry(); }).cause, 0);
  EXPECT_EQ(CatchZipError([&] { ReadWholeEntry(reader); }).cause, CZipException::badZipFile);
  EXPECT_EQ(CatchZipError([&] { reader.CloseEntry(); }).cause, CZipException::badZipFile);
}

TEST_F(ZipReaderEntry, DamagedDeflateDataRaisesZlibCodes) {
  std::string compressed;
  const std::string data = TextLikeBytes(5000);
  EntryRecord record = MakeEntry("entry.bin", data, 8, &compressed);
  {
    // Compressed size too small for the stream: inflate runs out of input.
    EntryRecord shortRecord = record;
    shortRecord.compressedSize = static_cast<uint32_t>(compressed.size() / 2);
    CZipReader reader(
        Archive(shortRecord, compressed.substr(0, compressed.size() / 2), shortRecord).c_str());
    EXPECT_EQ(CatchZipError([&] { ReadWholeEntry(reader); }).cause, CZipException::bufError);
    EXPECT_NO_THROW(reader.CloseEntry());
  }
  // A block type 3, which deflate does not have.
  std::string invalid = compressed;
  invalid[0] = static_cast<char>(0x07);
  CZipReader reader(Archive(record, invalid, record).c_str());
  EXPECT_EQ(CatchZipError([&] { ReadWholeEntry(reader); }).cause, CZipException::dataError);
}

// Every prefix of a valid archive, and every byte of it flipped, either reads back the entry
// exactly or ends in CZipException: never a crash, a hang, or damaged data passed as good.
TEST_F(ZipReaderEntry, DamagedArchivesReadCorrectlyOrFail) {
  std::string compressed;
  const std::string data = TextLikeBytes(700);
  EntryRecord record = MakeEntry("entry.bin", data, 8, &compressed);
  record.comment = "c";
  const std::string archive = OneEntryArchive(record, compressed, record, "archive comment");
  const std::string path = m_folder / "damaged.zip";
  auto check = [&](const std::string& bytes, const std::string& what) {
    WriteFileBytes(path, bytes);
    CatchZipError([&] {
      CZipReader reader(path.c_str());
      const std::string got = ReadWholeEntry(reader, 512);
      reader.Close();
      EXPECT_EQ(got, data) << what;
    });
  };
  for (size_t length = 0; length < archive.size(); ++length) {
    check(archive.substr(0, length), "prefix " + std::to_string(length));
  }
  for (size_t at = 0; at < archive.size(); ++at) {
    std::string flipped = archive;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    check(flipped, "flip at " + std::to_string(at));
  }
}

}  // namespace

// The read-ahead's boundaries: entries around one and two output buffers, read in pieces
// smaller than, equal to and larger than the buffer, come out whole and pass the CRC test.
TEST_F(ZipReaderEntry, InflatedAheadEntriesComeOutWholeAroundTheOutputBuffer) {
  constexpr uint32_t kOut = ZipReadEntry::kOutputBufferSize;
  for (const uint32_t size : {kOut - 1, kOut, kOut + 1, 2 * kOut + 1}) {
    const std::string data = RandomBytes(size / 3, size) + TextLikeBytes(size - size / 3, size);
    const std::string path = Archive(data, 8);
    for (const uint32_t piece : {1000u, 2048u, kOut, kOut + 1}) {
      CZipReader reader(path.c_str());
      EXPECT_EQ(ReadWholeEntry(reader, piece), data) << size << " in pieces of " << piece;
      EXPECT_NO_THROW(reader.CloseEntry()) << size << " in pieces of " << piece;
    }
  }
}

// Small reads are served from the output buffer and large ones, or one asking for all that is
// left, inflated straight into the caller's; in any order they hand on the entry's bytes in
// order, nothing twice and nothing left out, and the CRC test passes.
TEST_F(ZipReaderEntry, SmallAndLargeReadsMayFollowEachOther) {
  constexpr uint32_t kLarge = CZipReader::kDirectReadSize;
  const std::string data = RandomBytes(400000, 5) + TextLikeBytes(3 * kLarge, 6);
  const std::string path = Archive(data, 8);
  const std::vector<std::vector<uint32_t>> orders = {
      {1000, kLarge, 2048, kLarge + 7},
      {kLarge, 1, kLarge - 1, 70000},
      {3, static_cast<uint32_t>(data.size())},
  };
  for (const std::vector<uint32_t>& order : orders) {
    CZipReader reader(path.c_str());
    reader.OpenEntry();
    std::string delivered;
    std::vector<char> piece(data.size());
    // The last size of the order is repeated until the entry ends.
    for (size_t i = 0;; ++i) {
      const uint32_t size = order[std::min(i, order.size() - 1)];
      const int32_t got = reader.ReadEntryData(piece.data(), size);
      delivered.append(piece.data(), static_cast<size_t>(got));
      if (got < static_cast<int32_t>(size)) break;
    }
    EXPECT_EQ(delivered, data) << "order starting " << order[0] << ", " << order[1];
    EXPECT_NO_THROW(reader.CloseEntry());
  }
}

// Raw deflate of data ending on a byte boundary without a final block (a sync flush), so that
// more blocks may follow.
std::string OpenRawDeflate(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_SYNC_FLUSH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Damage far into an entry, behind more than one output buffer of good data, is raised by the
// read that reaches it, as when inflating into the caller's room: every read before it hands
// on its full piece of the right bytes; an entry closed before it passes. So it is with small
// pieces, served from the output buffer, and with pieces inflated straight into the caller's.
TEST_F(ZipReaderEntry, DamageIsRaisedByTheReadThatReachesIt) {
  const std::string good = TextLikeBytes(ZipReadEntry::kOutputBufferSize + 300000, 11);
  struct Case {
    const char* what;
    std::string compressed;
    int cause;
  };
  const Case cases[] = {
      // The stream ends (final empty stored block) where the entry promises 1000 bytes more.
      {"stream ends early", OpenRawDeflate(good) + std::string("\x01\x00\x00\xFF\xFF", 5),
       CZipException::badZipFile},
      // A block of type 3, which deflate does not have.
      {"invalid block", OpenRawDeflate(good) + std::string("\x07\x00", 2),
       CZipException::dataError},
      // The compressed data runs out before the stream ends.
      {"data runs out", OpenRawDeflate(good), CZipException::bufError},
  };
  for (const uint32_t pieceSize : {2048u, CZipReader::kDirectReadSize}) {
    const size_t fullReads = good.size() / pieceSize;
    std::vector<char> piece(pieceSize);
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " in pieces of " + std::to_string(pieceSize);
      std::string ignored;
      EntryRecord record = MakeEntry("entry.bin", good + std::string(1000, 'x'), 8, &ignored);
      record.compressedSize = static_cast<uint32_t>(c.compressed.size());
      const std::string path = Archive(record, c.compressed, record);
      {
        CZipReader reader(path.c_str());
        reader.OpenEntry();
        std::string delivered;
        for (size_t i = 0; i < fullReads; ++i) {
          ASSERT_EQ(reader.ReadEntryData(piece.data(), pieceSize), static_cast<int32_t>(pieceSize))
              << what;
          delivered.append(piece.data(), pieceSize);
        }
        EXPECT_EQ(delivered, good.substr(0, delivered.size())) << what;
        EXPECT_EQ(CatchZipError([&] { reader.ReadEntryData(piece.data(), pieceSize); }).cause,
                  c.cause)
            << what;
      }
      CZipReader reader(path.c_str());
      reader.OpenEntry();
      EXPECT_EQ(reader.ReadEntryData(piece.data(), pieceSize), static_cast<int32_t>(pieceSize))
          << what;
      EXPECT_NO_THROW(reader.CloseEntry()) << what;
    }
  }
}
