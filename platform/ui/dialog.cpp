// CDialog: template, initialisation, modal run and the default OK and Cancel commands.
#include "platform/ui/dialog.h"

#include "platform/ui/message_box.h"
#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
  m_bIsDialog = true;
}

int CDialog::DoModal() {
  const DialogTemplate* dialogTemplate = detail::FindDialogTemplate(m_nIDTemplate);
  if (dialogTemplate == nullptr) return -1;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : detail::ActiveOwner();
  m_bEnded = false;
  m_nModalResult = -1;
  AttachWidget(new detail::DialogWidget(this, *dialogTemplate, owner),
               (dialogTemplate->style & WS_SYSMENU) != 0);
  if (SendMessage(WM_INITDIALOG, 0, 0) != 0) FocusFirstTabStop();
  if (!m_bEnded) {
    m_bModalRunning = true;
    m_hWnd->setWindowModality(Qt::ApplicationModal);
    static_cast<detail::DialogWidget*>(m_hWnd)->exec();
    m_bModalRunning = false;
  }
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = true;
  if (m_bModalRunning && m_hWnd != nullptr)
    static_cast<detail::DialogWidget*>(m_hWnd)->EndModal(result);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::FocusFirstTabStop() {
  for (QWidget* widget = m_hWnd->nextInFocusChain(); widget != m_hWnd;
       widget = widget->nextInFocusChain()) {
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(m_hWnd)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange exchange{bSaveAndValidate, this};
  DoDataExchange(&exchange);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCmdMsg(UINT id, UINT code) {
  if (CWnd::OnCmdMsg(id, code)) return true;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code);
}
