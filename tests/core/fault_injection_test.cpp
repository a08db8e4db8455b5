// The file-fault seam: hooks are installed and removed in order, and see operation and path.
#include "platform/core/fault_injection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// A hook answers with an errno value to fail the operation, or 0 to let it pass. The path may be
// null, so it is tested before strcmp, which needs a string.
int FailWrites(FileOperation operation, const char* path) {
  return operation == FileOperation::write && path != nullptr && std::strcmp(path, "/x") == 0
             ? ENOSPC
             : 0;
}

int FailEverything(FileOperation, const char*) { return EIO; }

TEST(FaultInjection, WithoutAHookNothingFails) {
  // The hook outlasts a single test, so null here also shows that none was left installed.
  ASSERT_EQ(SetFileFaultHook(nullptr), nullptr);
  EXPECT_EQ(InjectedFileFault(FileOperation::open, "/x"), 0);
  EXPECT_EQ(InjectedFileFault(FileOperation::write, nullptr), 0);
}

TEST(FaultInjection, HookDecidesPerOperationAndPath) {
  SetFileFaultHook(&FailWrites);
  EXPECT_EQ(InjectedFileFault(FileOperation::write, "/x"), ENOSPC);
  EXPECT_EQ(InjectedFileFault(FileOperation::write, "/y"), 0);
  EXPECT_EQ(InjectedFileFault(FileOperation::write, nullptr), 0);
  EXPECT_EQ(InjectedFileFault(FileOperation::read, "/x"), 0);
  // Without this removal the next test would get FailWrites back where it expects null.
  SetFileFaultHook(nullptr);
}

TEST(FaultInjection, InstallingGivesBackThePreviousHook) {
  EXPECT_EQ(SetFileFaultHook(&FailWrites), nullptr);
  EXPECT_EQ(SetFileFaultHook(&FailEverything), &FailWrites);
  EXPECT_EQ(InjectedFileFault(FileOperation::close, "/z"), EIO);
  // Removal does not bring the earlier FailWrites back: afterwards no hook is left and the answer
  // is 0.
  EXPECT_EQ(SetFileFaultHook(nullptr), &FailEverything);
  EXPECT_EQ(InjectedFileFault(FileOperation::close, "/z"), 0);
}

}  // namespace
