// Fuzz target for a write-then-read round trip: CZipWriter stores an entry of arbitrary name,
// data, level, time, attributes, extra fields and comments, with or without Zip64 sizes; CZipReader
// must give back exactly that name and data with a passing CRC test. The one way out is the
// writer's refusal of what it documents as refused: level 0 or a name of 65536 bytes and more
// (ZIPERR_BAD_PARAMETER), or a level zlib does not know (streamError).
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exception.h"
#include "platform/core/file_exception.h"

namespace {

struct Entry {
  int level = 9;
  std::string name;
  std::string data;
  std::string localExtra;
  std::string globalExtra;
  std::string comment;
  ZipNewEntryInfo info;
  std::vector<uint32_t> pieces;  // sizes of the WriteEntryData calls, cycled
};

// A name longer than any the format can hold, built from a short one.
std::string OverlongName(const std::string& seed) {
  std::string name;
  const std::string unit = seed.empty() ? std::string("n") : seed;
  while (name.size() < 65536) name += unit;
  return name;
}

Entry DrawEntry(FuzzInput& input) {
  Entry entry;
  const uint8_t shape = input.Byte();
  entry.level = static_cast<int>(input.Byte() % 13) - 2;  // -2 .. 10: both refusals reachable
  entry.name = input.Bytes(input.Short() % 300);
  if ((shape & 0x80) != 0 && (shape & 0x40) != 0) entry.name = OverlongName(entry.name);
  if ((shape & 0x01) != 0) entry.localExtra = input.Bytes(input.Byte());
  if ((shape & 0x02) != 0) entry.globalExtra = input.Bytes(input.Byte());
  if ((shape & 0x04) != 0) entry.comment = input.Bytes(input.Byte());
  entry.info.modTime = static_cast<time_t>(input.LongLong());
  if ((shape & 0x08) != 0) entry.info.dosDate = input.Long();
  // An entry marked large has Zip64 sizes in its local header, whatever its size.
  entry.info.largeEntry = (shape & 0x10) != 0;
  entry.info.internalAttr = input.Short();
  entry.info.externalAttr = input.Long();
  // Writes of 0 bytes are allowed; the last size is never 0, so the copy always advances.
  for (int i = 0; i < 2; ++i) entry.pieces.push_back(input.Short() % 20000u);
  entry.pieces.push_back(1u + input.Short() % 20000u);
  entry.data = input.Bytes(input.Long() % 200000u);
  return entry;
}

bool Refused(const Entry& entry) {
  return entry.level == 0 || entry.level < -1 || entry.level > 9 || entry.name.size() >= 65536;
}

void WriteArchive(const char* path, const Entry& entry, const std::string& archiveComment) {
  CZipWriter writer(path, false);
  writer.OpenEntry(CString(entry.name), &entry.info, entry.level, CString(entry.comment),
                   entry.localExtra.data(), static_cast<unsigned>(entry.localExtra.size()),
                   entry.globalExtra.data(), static_cast<unsigned>(entry.globalExtra.size()), 8);
  size_t done = 0;
  for (size_t call = 0; done < entry.data.size(); ++call) {
    size_t size = entry.pieces[call % entry.pieces.size()];
    if (size > entry.data.size() - done) size = entry.data.size() - done;
    writer.WriteEntryData(entry.data.data() + done, static_cast<unsigned>(size));
    done += size;
  }
  writer.Close(CString(archiveComment));
}

void CheckArchive(const char* path, const Entry& entry) {
  CZipReader reader(path);
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  const std::string expectedName = entry.name.empty() ? std::string("-") : entry.name;
  std::string name(info.fileNameLength, '\0');
  reader.GetEntryInfo(nullptr, name.data(), info.fileNameLength, nullptr, 0, nullptr, 0);
  if (name != expectedName) PropertyFailed("the name did not come back");
  if (info.uncompressedSize != entry.data.size()) PropertyFailed("the size did not come back");
  if (info.method != 8) PropertyFailed("the entry is not deflated");
  if (entry.info.dosDate != 0 && info.dosDate != entry.info.dosDate) {
    PropertyFailed("a given DOS date/time did not come back");
  }
  if (info.externalAttr != entry.info.externalAttr) PropertyFailed("attributes changed");
  reader.OpenEntry();
  std::string data;
  std::vector<char> buffer(2048);
  for (;;) {
    const int32_t got = reader.ReadEntryData(buffer.data(), 2048);
    if (got <= 0) break;
    data.append(buffer.data(), static_cast<size_t>(got));
  }
  if (data != entry.data) PropertyFailed("the data did not come back");
  reader.Close();
}

// The archive comment may hold anything but the end record's signature: an archive whose
// comment holds it is ambiguous by the format itself, and the reader takes the last one.
std::string WithoutEndSignature(std::string comment) {
  for (size_t at = comment.find("PK\x05\x06"); at != std::string::npos;
       at = comment.find("PK\x05\x06")) {
    comment[at] = 'Q';
  }
  return comment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchPath("round_trip.zip");
  FuzzInput input(data, size);
  const Entry entry = DrawEntry(input);
  const std::string archiveComment = WithoutEndSignature(input.Bytes(input.Byte()));
  try {
    WriteArchive(path.c_str(), entry, archiveComment);
  } catch (CZipException* error) {
    const int cause = error->m_iCause;
    error->Delete();
    const bool badLevel = entry.level < -1 || entry.level > 9;
    if (!Refused(entry)) PropertyFailed("the writer refused a valid entry");
    if (cause != CZipException::badFuncParam &&
        !(badLevel && cause == CZipException::streamError)) {
      PropertyFailed("the writer refused with an unexpected cause");
    }
    return 0;
  }
  if (Refused(entry)) PropertyFailed("the writer accepted what it must refuse");
  try {
    CheckArchive(path.c_str(), entry);
  } catch (CException* error) {
    error->Delete();
    PropertyFailed("the reader refused what the writer wrote");
  }
  return 0;
}
