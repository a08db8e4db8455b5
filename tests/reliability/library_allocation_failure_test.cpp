// The archive library when memory runs out: each allocation of a library operation fails in
// turn (N = 1, 2, ... until the operation runs through), transiently and for good. Exhaustion
// anywhere, in zlib, in the library's buffers or in its error path (making an exception,
// copying the path it names), reaches the caller as CMemoryException and never as
// std::bad_alloc; an operation that fails for a reason of its own then still gives that reason
// or CMemoryException; nothing leaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <tuple>

#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "tests/reliability/failing_allocator.h"
#include "tests/reliability/leak_check.h"
#include "tests/reliability/run_outcome.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr const char* kEntryName = "a rather long entry name, so that copies of it allocate.txt";
constexpr size_t kDataSize = 40000;
constexpr char kExtra[] =
    "\x99\x99\x04\x00"
    "abcd";

// The entry's data, made before allocations are counted: the operations allocate only inside
// the library.
const std::string& SampleData() {
  static const std::string data = TextLikeBytes(kDataSize, 3);
  return data;
}

// A one-entry archive with comments and extra fields, at path.
void WriteSample(const char* path) {
  const std::string& data = SampleData();
  CZipWriter writer(path, false);
  ZipNewEntryInfo info;
  info.dosDate = 0x285D6DAF;
  writer.OpenEntry(kEntryName, &info, 9, "an entry comment", kExtra, sizeof kExtra - 1, kExtra,
                   sizeof kExtra - 1, Z_DEFLATED);
  for (size_t offset = 0; offset < data.size(); offset += 2048) {
    writer.WriteEntryData(data.data() + offset, 2048);
  }
  writer.CloseEntry();
  writer.Close("an archive comment");
}

// Reads the sample entry whole, with its CRC test, through a buffer of the test's own.
void ReadSample(const char* path) {
  CZipReader reader(path);
  ZipEntryInfo info{};
  char name[256];
  reader.GetEntryInfo(&info, name, sizeof name, nullptr, 0, nullptr, 0);
  reader.OpenEntry();
  char piece[1000];
  while (reader.ReadEntryData(piece, sizeof piece) > 0) {
  }
  reader.Close();
}

struct LibraryCase {
  const char* name;
  // Prepares the scratch folder (outside the counted allocations) and returns the operation.
  std::function<std::function<void()>(const ScratchFolder&)> prepare;
  RunOutcome::Kind ownFailure;  // how the operation fails with memory to spare
};

const LibraryCase kCases[] = {
    {"WriteAnArchive",
     [](const ScratchFolder& folder) {
       return [path = folder / "written.zip"] { WriteSample(path.c_str()); };
     },
     RunOutcome::succeeded},
    {"ReadAnArchive",
     [](const ScratchFolder& folder) {
       WriteSample((folder / "sample.zip").c_str());
       return [path = folder / "sample.zip"] { ReadSample(path.c_str()); };
     },
     RunOutcome::succeeded},
    {"OpenADamagedArchive",
     [](const ScratchFolder& folder) {
       WriteFileBytes(folder / "damaged.zip",
                      std::string(100, 'x') + "PK\x05\x06" + std::string(18, '\x7f'));
       return [path = folder / "damaged.zip"] { CZipReader reader(path.c_str()); };
     },
     RunOutcome::zipError},
    {"OpenAMissingArchive",
     [](const ScratchFolder& folder) {
       return [path = folder / "missing.zip"] { CZipReader reader(path.c_str()); };
     },
     RunOutcome::fileError},
    {"ReadAnEntryWithAWrongCrc",
     [](const ScratchFolder& folder) {
       const std::string path = folder / "crc.zip";
       WriteSample(path.c_str());
       std::string bytes = ReadFileBytes(path);
       bytes[14] = static_cast<char>(bytes[14] ^ 1);  // the local header's CRC
       const size_t central = bytes.find("PK\x01\x02");
       bytes[central + 16] = static_cast<char>(bytes[central + 16] ^ 1);
       WriteFileBytes(path, bytes);
       return [path] { ReadSample(path.c_str()); };
     },
     RunOutcome::zipError},
};

using Params = std::tuple<int, bool>;

class LibraryAllocationFailureTest : public ::testing::TestWithParam<Params> {};

TEST_P(LibraryAllocationFailureTest, ExhaustionArrivesAsCMemoryException) {
  if (!TOLVANE_ALLOCATOR_REPLACED) GTEST_SKIP() << "the sanitizer owns the allocator";
  const auto [index, persistent] = GetParam();
  const LibraryCase& testCase = kCases[index];
  // Entry times are local times; with a zone set, the C library loads its data once for good.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const ScratchFolder folder;
  const std::function<void()> operation = testCase.prepare(folder);
  RunOutcome outcome;
  // Once without faults, so that what a process sets up once for good is in place.
  RecordOutcome(operation, outcome);
  ASSERT_EQ(outcome.kind, testCase.ownFailure) << KindName(outcome.kind);
  SettleOneTimeAllocations();

  int exhausted = 0;
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 100000) << "the operation never ran through";
    SCOPED_TRACE("allocation " + std::to_string(n));
    bool fired = false;
    const LeakCheck leaks;
    {
      const AllocationFault fault(n, persistent);
      RecordOutcome(operation, outcome);
      fired = fault.Fired();
    }
    EXPECT_FALSE(leaks.Leaked());
    if (outcome.kind == RunOutcome::memoryError) {
      ++exhausted;
    } else {
      ASSERT_EQ(outcome.kind, testCase.ownFailure) << KindName(outcome.kind);
    }
    if (!fired) break;
  }
  EXPECT_GT(exhausted, 0);
}

std::string ParamName(const ::testing::TestParamInfo<Params>& info) {
  const auto [index, persistent] = info.param;
  return std::string(kCases[index].name) + (persistent ? "_Persistent" : "_Transient");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LibraryAllocationFailureTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kCases))), ::testing::Bool()),
    ParamName);

}  // namespace
