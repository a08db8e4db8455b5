// A main dialog for tests that records the system commands reaching the default processing,
// the same on every backend.
#pragma once

#include <vector>

#include "app/shell/archiver_dlg.h"

class RecordingDlg : public CArchiverDlg {
 public:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSCOMMAND) defaultSysCommands.push_back(static_cast<UINT>(wParam));
    return CArchiverDlg::DefWindowProc(message, wParam, lParam);
  }
  std::vector<UINT> defaultSysCommands;
};
