// CZipWriter under failing file operations: each operation of writing an archive fails in turn,
// and every failure arrives as the platform's CFileException with the archive's path.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "archive/zip_writer.h"
#include "tests/support/caught_file_error.h"
#include "tests/support/nth_file_fault.h"
#include "tests/support/os_errors.h"
#include "tests/support/record_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/written_archive.h"

namespace {

TEST(ZipWriterFaults, EachFailingFileOperationArrivesAsFileException) {
  const std::vector<EntryToWrite> entries = {
      {.name = "big", .data = RandomBytes(300000)},  // more than the file's own write buffer
      {.name = "small", .data = TextLikeBytes(500)}};
  for (const int error : {kIoError, kDiskFullError}) {
    int failures = 0;
    for (int call = 1;; ++call) {
      ScratchFolder folder;
      const std::string path = folder / "faults.zip";
      NthFileFault fault(call, error, "faults.zip");
      const CaughtFileError caught = CatchFileError([&] { WriteArchive(path, entries); });
      if (caught.thrown) {
        EXPECT_EQ(caught.osError, error) << "call " << call;
        EXPECT_EQ(caught.cause,
                  error == kIoError ? CFileException::hardIO : CFileException::diskFull);
        EXPECT_EQ(caught.fileName, path) << "call " << call;
      }
      EXPECT_EQ(caught.thrown, fault.Fired()) << "call " << call;
      if (!fault.Fired()) {
        // The run that no fault reached wrote a complete archive.
        const std::string bytes = ReadFileBytes(path);
        const ArchiveRecords records = ReadArchiveRecords(bytes);
        ASSERT_EQ(records.central.size(), 2u);
        EXPECT_EQ(RawInflate(EntryData(bytes, records.central[0])), entries[0].data);
        break;
      }
      ++failures;
      ASSERT_LT(call, 200) << "the archive never got written";
    }
    EXPECT_GE(failures, 8);  // open, seeks, positions, writes and close were all reached
  }
}

}  // namespace
