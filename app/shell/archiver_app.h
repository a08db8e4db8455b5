// CArchiverApp: Tolvane's application object, whose start-up runs the main dialog.
#pragma once

#include "platform/ui/win_app.h"

class CArchiverApp : public CWinApp {
 public:
  // Constructs the application object without an application name.
  CArchiverApp();
  ~CArchiverApp() override;

  // Runs the main dialog modally as the main window and answers FALSE, so the program ends
  // when the dialog does. With a shell command (AfxGetShellCommand: a verb of desktop_run.h and
  // files) it runs that instead, without the main dialog (RunDesktopCommand).
  bool InitInstance() override;
  // 0, or the shell command's status.
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()

 private:
  int m_exitStatus = 0;
};

// The one application object.
extern CArchiverApp theApp;
