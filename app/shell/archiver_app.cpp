// The application object and its start-up.
#include "app/shell/archiver_app.h"

#include "app/shell/archiver_dlg.h"
#include "app/shell/desktop_run.h"

CArchiverApp theApp;

BEGIN_MESSAGE_MAP(CArchiverApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CArchiverApp::CArchiverApp() = default;

CArchiverApp::~CArchiverApp() = default;

bool CArchiverApp::InitInstance() {
  // A file manager's request: its files, without the main dialog.
  if (const CShellCommand& shell = AfxGetShellCommand(); !shell.files.empty()) {
    m_exitStatus = RunDesktopCommand(shell.verb, shell.files);
    return false;
  }
  AfxEnableControlContainer();
  Enable3dControls();

  CArchiverDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  // Destroying the dialog's window at the end of DoModal cleared m_pMainWnd.
  return false;
}

int CArchiverApp::ExitInstance() { return m_exitStatus; }
