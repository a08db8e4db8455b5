// Fuzz target for CZipReader: each input is an archive file. The reader opens it, reports the
// first entry through buffers of assorted sizes, and extracts the entry in pieces of assorted
// sizes. Every failure must arrive as one of the library's exceptions; the reader's promises
// about buffers, terminators and byte counts are checked on the way.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exception.h"
#include "platform/core/file_exception.h"

namespace {

// A heap block of exactly size bytes (null for 0), so that a write past it is caught.
std::unique_ptr<char[]> Block(uint32_t size) {
  return size == 0 ? nullptr : std::make_unique<char[]>(size);
}

// Asks for the name, the extra field and the comment through buffers of the given sizes and
// checks what came back against info.
void ReportThrough(CZipReader& reader, const ZipEntryInfo& info, uint32_t nameSize,
                   uint32_t extraSize, uint32_t commentSize, const std::string& fullName) {
  auto name = Block(nameSize);
  auto extra = Block(extraSize);
  auto comment = Block(commentSize);
  reader.GetEntryInfo(nullptr, name.get(), nameSize, extra.get(), extraSize, comment.get(),
                      commentSize);
  const uint32_t nameBytes = nameSize < info.fileNameLength ? nameSize : info.fileNameLength;
  if (nameBytes > 0 && std::memcmp(name.get(), fullName.data(), nameBytes) != 0) {
    PropertyFailed("the name differs between two reports");
  }
  if (nameSize > info.fileNameLength && name[info.fileNameLength] != '\0') {
    PropertyFailed("a longer name buffer got no terminator");
  }
  if (commentSize > info.commentLength && comment[info.commentLength] != '\0') {
    PropertyFailed("a longer comment buffer got no terminator");
  }
}

void ReportEntry(CZipReader& reader, FuzzInput& parameters) {
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  ZipEntryInfo again{};
  reader.GetEntryInfo(&again, nullptr, 0, nullptr, 0, nullptr, 0);
  if (std::memcmp(&info, &again, sizeof info) != 0) PropertyFailed("two reports differ");

  std::string name(info.fileNameLength + 1, '\x7f');
  reader.GetEntryInfo(nullptr, name.data(), info.fileNameLength + 1, nullptr, 0, nullptr, 0);
  if (name[info.fileNameLength] != '\0') PropertyFailed("name without terminator");
  ReportThrough(reader, info, info.fileNameLength, info.extraFieldLength, info.commentLength, name);
  ReportThrough(reader, info, parameters.Short() % (info.fileNameLength + 3),
                parameters.Short() % (info.extraFieldLength + 3),
                parameters.Short() % (info.commentLength + 3), name);
}

// Reads the open entry to its end, or only its first piece when partly is set, in pieces
// whose sizes come from parameters. Returns the number of bytes delivered.
uint64_t ReadEntry(CZipReader& reader, FuzzInput& parameters, bool partly) {
  const uint32_t sizes[] = {1u + parameters.Short() % 4096u, 2048u, 16384u,
                            1u + parameters.Long() % 70000u};
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  uint64_t delivered = 0;
  for (unsigned piece = 0;; ++piece) {
    const uint32_t size = sizes[piece % 4];
    auto buffer = Block(size);
    const int32_t got = reader.ReadEntryData(buffer.get(), size);
    if (got < 0 || static_cast<uint32_t>(got) > size) PropertyFailed("read count out of range");
    delivered += static_cast<uint32_t>(got);
    if (delivered > info.uncompressedSize) PropertyFailed("more bytes than the entry holds");
    if (got == 0 || partly) return delivered;
  }
}

void ExpectBadParameterOnRead(CZipReader& reader) {
  char byte = 0;
  try {
    reader.ReadEntryData(&byte, 1);
  } catch (CZipException* error) {
    const int cause = error->m_iCause;
    error->Delete();
    if (cause == CZipException::badFuncParam) return;
    PropertyFailed("a read with no open entry raised another cause");
  }
  PropertyFailed("a read with no open entry was accepted");
}

void Exercise(const char* path, FuzzInput& parameters) {
  CZipReader reader(path);
  const uint8_t plan = parameters.Byte();
  reader.GoToFirstEntry();
  ReportEntry(reader, parameters);
  reader.OpenEntry();
  switch (plan % 4) {
    case 0:  // the whole entry, closed with its CRC test
      ReadEntry(reader, parameters, false);
      reader.CloseEntry();
      ExpectBadParameterOnRead(reader);
      break;
    case 1:  // one piece, closed without the test, then opened afresh and read whole
      ReadEntry(reader, parameters, true);
      reader.CloseEntry();
      reader.OpenEntry();
      ReadEntry(reader, parameters, false);
      break;
    case 2:  // opened twice; Close finishes the entry
      reader.OpenEntry();
      ReadEntry(reader, parameters, false);
      break;
    default:  // read whole and left open: the destructor releases it
      ReadEntry(reader, parameters, false);
      return;
  }
  reader.Close();
  reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchPath("input.zip");
  WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size));
  // The choices come from the input's last bytes, so that the fuzzer steers them too.
  const size_t tail = size < 16 ? size : 16;
  FuzzInput parameters(data + size - tail, tail);
  try {
    Exercise(path.c_str(), parameters);
  } catch (CZipException* error) {
    error->Delete();
  } catch (CFileException* error) {
    error->Delete();
  } catch (CMemoryException* error) {
    error->Delete();
  }
  return 0;
}
