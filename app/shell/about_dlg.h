// CAboutDlg: the About box, opened from the main dialog's system menu.
#pragma once

#include "platform/ui/dialog.h"

class CAboutDlg : public CDialog {
 public:
  // The dialog on template IDD_ABOUT_DIALOG, owned by the active window when it runs.
  CAboutDlg();
  ~CAboutDlg() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
