// CArchiverApp: Tolvane's application object, whose start-up runs the main dialog.
#pragma once

#include "platform/ui/win_app.h"

class CArchiverApp : public CWinApp {
 public:
  // Constructs the application object without an application name.
  CArchiverApp();
  ~CArchiverApp() override;

  // Runs the main dialog modally as the main window and answers FALSE, so the program ends
  // when the dialog does.
  bool InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// The one application object.
extern CArchiverApp theApp;
