// CArchiverDlg: the main dialog, with the Zip and Unzip buttons and the About entry of its
// system menu.
#pragma once

#include "platform/ui/dialog.h"

class CArchiverDlg : public CDialog {
 public:
  // The dialog on template IDD_MAIN_DIALOG with owner pParent; loads the application icon.
  explicit CArchiverDlg(CWnd* pParent = nullptr);
  ~CArchiverDlg() override;

  // Appends a separator and the About entry to the system menu and sets the window's icons.
  bool OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  // The About entry (any command 16 to 31) opens the About box; the rest is the default's.
  void OnSysCommand(UINT nID, LPARAM lParam);
  // Draws the icon centred in the client area while the dialog is minimised.
  void OnPaint();
  // The icon shown while the minimised dialog is dragged.
  HCURSOR OnQueryDragIcon();
  // Zips the files picked in a multiple-selection open dialog, one archive each, then says
  // "Add to zip finished.". Failures are thrown to the dispatch, which reports them.
  void OnZipButton();
  // Extracts the first entry of the archive picked in an open dialog into its folder.
  void OnUnzipButton();

  HICON m_appIcon;
};
