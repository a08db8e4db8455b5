// The fixture of the Win32 GUI tests: the open-file dialog starts in the current folder, so each
// test runs in a fresh one, and every window a test scheduled must have come by its end.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/win32/modal_script.h"

class FreshCurrentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    m_before = before;
    ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(m_folder.path().c_str()).c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryW(m_before.c_str());
    EXPECT_FALSE(StepsPending()) << "a scheduled window never came";
  }

  ScratchFolder m_folder;

 private:
  std::wstring m_before;
};
