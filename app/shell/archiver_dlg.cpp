// The main dialog: its initialisation, system menu, minimised painting and the two buttons.
#include "app/shell/archiver_dlg.h"

#include <vector>

#include "app/commands/unzip_command.h"
#include "app/commands/zip_command.h"
#include "app/shell/about_dlg.h"
#include "app/shell/resource.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

// Turns the main dialog's window messages into calls of the archive commands. The constructor
// loads the icon through the application object, which must therefore exist first; start-up,
// painting and dragging then share that one handle. Each button runs a file dialog and hands the
// chosen paths to its command on the same thread, so the handler returns only when the command has
// ended. Cancelling the file dialog leaves everything untouched.
BEGIN_MESSAGE_MAP(CArchiverDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_ZIP_BUTTON, OnZipButton)
ON_BN_CLICKED(IDC_UNZIP_BUTTON, OnUnzipButton)
END_MESSAGE_MAP()

CArchiverDlg::CArchiverDlg(CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent), m_appIcon(AfxGetApp()->LoadIcon(IDR_APP_ICON)) {}

CArchiverDlg::~CArchiverDlg() = default;

void CArchiverDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

bool CArchiverDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  if (CMenu* systemMenu = GetSystemMenu(false); systemMenu != nullptr) {
    const CString aboutText = AfxLoadString(IDS_ABOUT_MENU_ITEM);
    // Without a text for the entry the separator is left out too, so the menu never ends in a bare
    // line.
    if (!aboutText.IsEmpty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      systemMenu->AppendMenu(MF_STRING, SYSCMD_ABOUT, aboutText);
    }
  }

  // One icon serves both sizes; the window system picks the image for each.
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));
  return true;
}

void CArchiverDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // The low four bits of a system command are the system's own, so they are masked off before
  // comparing: 0x1F gives 0x10, as 0x10 itself does.
  if ((nID & 0xFFF0) == SYSCMD_ABOUT) {
    CAboutDlg about;
    about.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CArchiverDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  // With a 32-pixel icon in a client area 37 wide, x is (37 - 32 + 1) / 2 = 3.
  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  // Signed division truncating toward zero: a client area one pixel narrower than the icon
  // still puts it at 0.
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_appIcon);
}

HCURSOR CArchiverDlg::OnQueryDragIcon() { return m_appIcon; }

void CArchiverDlg::OnZipButton() {
  CFileDialog dialog(true, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     nullptr, nullptr);
  if (dialog.DoModal() != IDOK) return;
  std::vector<CString> paths;
  // GetNextPathName moves pos on, and a null pos after the last file ends the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) {
    paths.push_back(dialog.GetNextPathName(pos));
  }
  // A failure leaves here as an exception, so the finished message appears only when every path
  // was zipped.
  ZipFiles(paths);
  MessageBox(kZipFinishedText, nullptr, MB_OK);
}

void CArchiverDlg::OnUnzipButton() {
  CFileDialog dialog(true, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr,
                     nullptr);
  if (dialog.DoModal() != IDOK) return;
  UnzipFirstEntry(dialog.GetPathName());
}
