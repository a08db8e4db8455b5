// Each file operation of a zip and an unzip of a small file fails in turn (N = 1, 2, ... until
// the command runs through): every failure ends in a CFileException with the injected cause
// that names the file the user asked for, leaves the folder as it was and leaks nothing, and
// the command then runs clean. Transient: only the Nth operation of the kind fails; persistent:
// every one from the Nth on, as on a disk that stays full or a device that keeps failing, so
// that the command's clean-up meets the fault too.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>

#include "platform/core/file_exception.h"
#include "tests/reliability/command_scenario.h"
#include "tests/reliability/file_operation_name.h"
#include "tests/reliability/leak_check.h"
#include "tests/support/nth_file_fault.h"

namespace {

using Params = std::tuple<CommandScenario::Command, bool, FileOperation, bool>;

class FileFaultTest : public ::testing::TestWithParam<Params> {};

int ErrorFor(FileOperation operation) { return operation == FileOperation::write ? ENOSPC : EIO; }

// A failed status query of the source gives a zeroed record (the entry then gets the earliest
// time there is) and a refused attribute word leaves the extracted file's attributes as they
// were: the commands go on without them, and the data is still whole.
bool MayPassUnnoticed(FileOperation operation) {
  return operation == FileOperation::status || operation == FileOperation::setStatus;
}

// The name an exception must carry for a failure on failedPath: the commands' temporary
// files, and the folders opened on the way to them, stand for the file they replace. The folder
// of both files is first opened to read from it, at the command's first open: that one stands
// for the file read.
std::string ExpectedName(const CommandScenario& scenario, const std::string& failedPath,
                         bool firstOpen) {
  const std::string destination = scenario.DestinationPath();
  const bool folderOnTheWay =
      !failedPath.empty() && failedPath.back() == '/' && destination.starts_with(failedPath);
  if (folderOnTheWay && firstOpen) return scenario.SourcePath();
  return CommandScenario::IsTemporaryPath(failedPath) || folderOnTheWay ? destination : failedPath;
}

TEST_P(FileFaultTest, EveryFailureIsReportedAndChangesNothing) {
  const auto [command, destinationExists, operation, persistent] = GetParam();
  const CommandScenario scenario(command, destinationExists);
  const int error = ErrorFor(operation);
  scenario.Settle();
  RunOutcome outcome;

  int failures = 0;
  std::string failedPath;
  std::string lastFailedPath;
  failedPath.reserve(4096);  // both filled while leaks are counted
  lastFailedPath.reserve(4096);
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 10000) << "the command never ran through";
    SCOPED_TRACE(std::string(OperationName(operation)) + " call " + std::to_string(n));
    bool fired = false;
    const LeakCheck leaks;
    {
      const NthFileFault fault(FileFaultPlan{
          .operation = operation, .failingCall = n, .keepsFailing = persistent, .error = error});
      scenario.Run(outcome);
      fired = fault.Fired();
      failedPath.assign(fault.FirstFailedPath());
      lastFailedPath.assign(fault.FailedPath());
    }
    EXPECT_FALSE(leaks.Leaked());
    if (!fired) {
      ASSERT_EQ(outcome.kind, RunOutcome::succeeded) << KindName(outcome.kind);
      scenario.ExpectCompleted();
      break;
    }
    if (MayPassUnnoticed(operation) && outcome.kind == RunOutcome::succeeded) {
      scenario.ExpectCompleted();
    } else {
      ++failures;
      // A fault that keeps failing may first fail a query the command does without (the
      // source's status): the failure reported is then the last one.
      const bool lastCounts = persistent && MayPassUnnoticed(operation);
      const std::string& reportedPath = lastCounts ? lastFailedPath : failedPath;
      ASSERT_EQ(outcome.kind, RunOutcome::fileError) << KindName(outcome.kind);
      EXPECT_EQ(outcome.osError, error);
      EXPECT_EQ(outcome.cause, CFileException::CauseFromOsError(error, reportedPath.c_str()));
      const bool firstOpen = operation == FileOperation::open && n == 1 && !lastCounts;
      EXPECT_EQ(outcome.fileName, ExpectedName(scenario, reportedPath, firstOpen))
          << "failed first on " << failedPath << ", last on " << lastFailedPath;
      scenario.ExpectUnchanged();
    }
    ASSERT_NO_FATAL_FAILURE(scenario.ExpectCleanRerun(outcome));
  }
  // Every command reads, writes and closes files: those loops must have had something to fail.
  if (operation == FileOperation::read || operation == FileOperation::write ||
      operation == FileOperation::close || operation == FileOperation::open) {
    EXPECT_GT(failures, 0);
  }
}

std::string ParamName(const ::testing::TestParamInfo<Params>& info) {
  const auto [command, destinationExists, operation, persistent] = info.param;
  return std::string(command == CommandScenario::zip ? "Zip" : "Unzip") +
         (destinationExists ? "OverExisting_" : "_") + OperationName(operation) +
         (persistent ? "_Persistent" : "_Transient");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileFaultTest,
    ::testing::Combine(
        ::testing::Values(CommandScenario::zip, CommandScenario::unzip), ::testing::Bool(),
        ::testing::Values(FileOperation::open, FileOperation::read, FileOperation::write,
                          FileOperation::seek, FileOperation::position, FileOperation::length,
                          FileOperation::close, FileOperation::rename, FileOperation::remove,
                          FileOperation::status, FileOperation::setStatus, FileOperation::sync,
                          FileOperation::createUnnamed, FileOperation::link),
        ::testing::Bool()),
    ParamName);

}  // namespace
