// CDialog's modal run on Qt: a dialog widget built from the template, in a nested event loop.
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/resources.h"

// Runs a template's dialog modally: the widget is attached, WM_INITDIALOG sent, and a nested event
// loop entered until it is ended. EndDialog passes the result back through m_nModalResult, which
// stays -1 if it is never called. The widget is destroyed before DoModal returns.
int CDialog::DoModal() {
  const DialogTemplate* dialogTemplate = detail::FindDialogTemplate(m_nIDTemplate);
  if (dialogTemplate == nullptr) return -1;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : detail::ActiveOwner();
  m_bEnded = false;
  m_nModalResult = -1;
  AttachWidget(new detail::DialogWidget(this, *dialogTemplate, owner),
               (dialogTemplate->style & WS_SYSMENU) != 0);
  if (SendMessage(WM_INITDIALOG, 0, 0) != 0) FocusFirstTabStop();
  auto* widget = static_cast<detail::DialogWidget*>(m_hWnd);
  // Neither the template (a position other than 0,0) nor the initialisation moved it.
  if (m_hWnd != nullptr && !m_hWnd->testAttribute(Qt::WA_Moved)) {
    widget->CentreUnplaced((dialogTemplate->style & DS_CENTER) != 0);
  }
  if (!m_bEnded) {
    m_bModalRunning = true;
    m_hWnd->setWindowModality(Qt::ApplicationModal);
    widget->exec();
    m_bModalRunning = false;
  }
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = true;
  // Before exec there is no loop to leave: a call made during WM_INITDIALOG only records the
  // result, and DoModal then skips the loop because m_bEnded is set.
  if (m_bModalRunning && m_hWnd != nullptr)
    static_cast<detail::DialogWidget*>(m_hWnd)->EndModal(result);
}

void CDialog::FocusFirstTabStop() {
  for (QWidget* widget = m_hWnd->nextInFocusChain(); widget != m_hWnd;
       widget = widget->nextInFocusChain()) {
    // The dialog itself may not be shown yet, when isVisible would be false for its children;
    // isVisibleTo leaves that out of account.
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(m_hWnd)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}
