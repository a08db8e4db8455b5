// Each allocation of a zip and an unzip of a small file fails in turn (N = 1, 2, ... until the
// command runs through): operator new, AllocateMemory and zlib's blocks all come from the
// replaced allocator. Every failure ends in memory exhaustion (CMemoryException, or
// std::bad_alloc from a C++ object), leaves the folder as it was and leaks nothing, and the
// command then runs clean. Transient: only the Nth allocation fails; persistent: every one
// from the Nth on, as when memory has run out for good.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/reliability/command_scenario.h"
#include "tests/reliability/failing_allocator.h"
#include "tests/reliability/leak_check.h"

namespace {

using Params = std::tuple<CommandScenario::Command, bool, bool>;

class AllocationFailureTest : public ::testing::TestWithParam<Params> {};

TEST_P(AllocationFailureTest, EveryFailureIsReportedAndChangesNothing) {
  if (!TOLVANE_ALLOCATOR_REPLACED) GTEST_SKIP() << "the sanitizer owns the allocator";
  const auto [command, destinationExists, persistent] = GetParam();
  const CommandScenario scenario(command, destinationExists);
  scenario.Settle();
  RunOutcome outcome;

  int failures = 0;
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 100000) << "the command never ran through";
    SCOPED_TRACE("allocation " + std::to_string(n));
    bool fired = false;
    const LeakCheck leaks;
    {
      const AllocationFault fault(n, persistent);
      scenario.Run(outcome);
      fired = fault.Fired();
    }
    EXPECT_FALSE(leaks.Leaked());
    if (!fired) {
      ASSERT_EQ(outcome.kind, RunOutcome::succeeded) << KindName(outcome.kind);
      scenario.ExpectCompleted();
      break;
    }
    if (outcome.kind == RunOutcome::succeeded) {
      // A failure that the code could do without (a cache, a spare buffer) must not show.
      scenario.ExpectCompleted();
    } else {
      ++failures;
      ASSERT_TRUE(outcome.kind == RunOutcome::memoryError || outcome.kind == RunOutcome::badAlloc)
          << KindName(outcome.kind) << ", cause " << outcome.cause << ", " << outcome.fileName;
      scenario.ExpectUnchanged();
    }
    ASSERT_NO_FATAL_FAILURE(scenario.ExpectCleanRerun(outcome));
  }
  EXPECT_GT(failures, 0);
}

std::string ParamName(const ::testing::TestParamInfo<Params>& info) {
  const auto [command, destinationExists, persistent] = info.param;
  return std::string(command == CommandScenario::zip ? "Zip" : "Unzip") +
         (destinationExists ? "OverExisting" : "") + (persistent ? "_Persistent" : "_Transient");
}

INSTANTIATE_TEST_SUITE_P(Commands, AllocationFailureTest,
                         ::testing::Combine(::testing::Values(CommandScenario::zip,
                                                              CommandScenario::unzip),
                                            ::testing::Bool(), ::testing::Bool()),
                         ParamName);

}  // namespace
