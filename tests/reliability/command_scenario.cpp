// CommandScenario: set-up, snapshots and checks of the fault loops' zip and unzip runs.
#include "tests/reliability/command_scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "archive/zip_exception.h"
#include "archive/zip_reader.h"
#include "platform/core/exception.h"
#include "platform/core/fault_injection.h"
#include "platform/core/file_exception.h"
#include "tests/reliability/leak_check.h"
#include "tests/support/read_whole_entry.h"

namespace {

// 2024-03-10 12:34:56 UTC: an even second, so that the DOS word holds it exactly.
constexpr time_t kSourceTime = 1710074096;
constexpr size_t kSourceSize = 5000;  // more than two pieces of the commands' 2048-byte buffers

// An ASSERT in a void helper returns from the helper alone, so after a failed utimensat the caller
// still goes on, with the test marked as failed.
void SetModificationTime(const std::string& path, time_t time) {
  // The first element is the access time, the second the modification time; both get whole
  // seconds, as Snapshot compares no finer.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// GetEntryInfo is called twice: without buffers to learn the name's length, then with a string of
// exactly that length to fill.
std::string ExtractFirstEntry(const std::string& archive) {
  CZipReader reader(archive.c_str());
  ZipEntryInfo info{};
  reader.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
  std::string name(info.fileNameLength, '\0');
  reader.GetEntryInfo(nullptr, name.data(), info.fileNameLength, nullptr, 0, nullptr, 0);
  EXPECT_EQ(name, "report.txt");
  std::string data = ReadWholeEntry(reader);
  reader.Close();
  return data;
}

}  // namespace

CommandScenario::CommandScenario(Command command, bool destinationExists)
    : m_command(command), m_data(TextLikeBytes(kSourceSize, 7)) {
  // Times are stored as local time: a zone with summer time, fixed for every run.
  setenv("TZ", "Europe/Berlin", 1);
  // setenv alone does not change a zone the C library has already loaded; tzset makes it read TZ
  // again.
  tzset();
  const std::string source = m_folder / "report.txt";
  WriteFileBytes(source, m_data);
  SetModificationTime(source, kSourceTime);
  if (command == unzip) {
    // The archive must be made while report.txt still holds m_data. The source is then overwritten
    // or removed, so a later report.txt with m_data can only come from an extraction.
    ZipFiles({CString(source)});
    if (destinationExists) {
      WriteFileBytes(source, "an older report, to be kept on failure\n");
    } else {
      std::filesystem::remove(source);
    }
  } else if (destinationExists) {
    WriteFileBytes(m_folder / "report.zip", "an older archive, to be kept on failure\n");
  }
  // Taken last, since Reset and ExpectUnchanged measure against this finished state.
  m_before = Snapshot();
}

void CommandScenario::Settle() const {
  RunOutcome outcome;
  Run(outcome);
  ASSERT_EQ(outcome.kind, RunOutcome::succeeded) << KindName(outcome.kind);
  Reset();
  // A non-zero result is the errno the operation fails with; 0 lets it go ahead.
  const FileFaultHook previous = SetFileFaultHook([](FileOperation operation, const char*) -> int {
    return operation == FileOperation::open ? EIO : 0;
  });
  Run(outcome);
  // The previous hook goes back before the ASSERT, which may return early and would otherwise
  // leave every later open failing.
  SetFileFaultHook(previous);
  ASSERT_EQ(outcome.kind, RunOutcome::fileError) << KindName(outcome.kind);
  Reset();
  SettleOneTimeAllocations();
}

void CommandScenario::Run(RunOutcome& outcome) const {
  // The paths are built inside the recorded call, so that running out of memory there is recorded
  // like a failure of the command itself.
  RecordOutcome(
      [this] {
        if (m_command == zip) {
          const std::vector<CString> paths = {CString(m_folder / "report.txt")};
          ZipFiles(paths);
        } else {
          UnzipFirstEntry(CString(m_folder / "report.zip"));
        }
      },
      outcome);
}

std::map<std::string, CommandScenario::FileState> CommandScenario::Snapshot() const {
  std::map<std::string, FileState> files;
  for (const std::string& name : m_folder.List()) {
    struct stat status {};
    const std::string path = m_folder / name;
    if (lstat(path.c_str(), &status) != 0) continue;
    files[name] = {ReadFileBytes(path), status.st_mode, status.st_mtime};
  }
  return files;
}

void CommandScenario::ExpectUnchanged() const {
  const auto after = Snapshot();
  std::vector<std::string> namesBefore, namesAfter;
  for (const auto& [name, state] : m_before) namesBefore.push_back(name);
  for (const auto& [name, state] : after) namesAfter.push_back(name);
  // Both lists come from sorted maps, so the order of the folder listing does not matter. The
  // check is fatal because after.at below throws for a name that is gone.
  ASSERT_EQ(namesAfter, namesBefore) << "the folder holds other files than before";
  for (const auto& [name, state] : m_before) {
    const FileState& now = after.at(name);
    EXPECT_EQ(now.content, state.content) << name << " changed";
    EXPECT_EQ(now.mode, state.mode) << name << " changed its mode";
    EXPECT_EQ(now.modified, state.modified) << name << " changed its time";
  }
}

void CommandScenario::ExpectCompleted() const {
  for (const std::string& name : m_folder.List()) {
    EXPECT_FALSE(IsTemporaryPath(name)) << "left behind: " << name;
  }
  if (m_command == zip) {
    // The archive is judged by what it unpacks to, not by its bytes.
    EXPECT_EQ(ExtractFirstEntry(m_folder / "report.zip"), m_data);
  } else {
    const std::string target = m_folder / "report.txt";
    EXPECT_EQ(ReadFileBytes(target), m_data);
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, kSourceTime);
  }
}

void CommandScenario::Reset() const {
  for (const std::string& name : m_folder.List()) {
    if (m_before.count(name) == 0) std::filesystem::remove(m_folder / name);
  }
  for (const auto& [name, state] : m_before) {
    const std::string path = m_folder / name;
    // A file without write permission could not be rewritten, so the owner gets it first.
    chmod(path.c_str(), 0600);
    WriteFileBytes(path, state.content);
    // st_mode also carries the file type, which chmod does not take: 0100644 & 07777 gives 0644.
    chmod(path.c_str(), state.mode & 07777);
    // Comes after the write, which sets the modification time to now.
    SetModificationTime(path, state.modified);
  }
}

// Overwrites outcome, so the failing run's result must be checked before this call.
void CommandScenario::ExpectCleanRerun(RunOutcome& outcome) const {
  Reset();
  Run(outcome);
  ASSERT_EQ(outcome.kind, RunOutcome::succeeded) << "second run: " << KindName(outcome.kind);
  ExpectCompleted();
  Reset();
}

std::string CommandScenario::SourcePath() const {
  return m_folder / (m_command == zip ? "report.txt" : "report.zip");
}

std::string CommandScenario::DestinationPath() const {
  return m_folder / (m_command == zip ? "report.zip" : "report.txt");
}

// Only the last component counts: "/a/.tolvane-1" matches, "/a/.tolvane-1/report.txt" does not,
// nor does a path ending in a slash, whose filename is empty.
bool CommandScenario::IsTemporaryPath(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename();
  return name.rfind(".tolvane-", 0) == 0;
}
