// CDialog: a modal dialog built from a dialog template of the resources, with the default
// handling of its OK and Cancel commands.
#pragma once

#include "platform/ui/wnd.h"

class CDialog;

// What DoDataExchange is asked to do: save the controls into members (TRUE) or show the
// members in the controls (FALSE).
struct CDataExchange {
  bool m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
};

class CDialog : public CWnd {
 public:
  // A dialog on template nIDTemplate whose owner is pParentWnd (null: the active window when
  // it runs). No window exists until DoModal.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Creates the window from the template, runs OnInitDialog, places a dialog that neither its
  // template (a position other than 0,0, or DS_CENTER) nor OnInitDialog placed: its frame
  // centred over its owner when that is shown and not minimised, else on the work area of its
  // monitor, and kept inside that work area. Then shows the window modally (its owner and the
  // program's other windows take no input meanwhile) and runs a nested event loop until
  // EndDialog; then destroys the window and answers EndDialog's result. Answers -1, showing
  // nothing, when the template does not exist.
  virtual int DoModal();

  // Ends the modal run with result once the current message has been handled.
  void EndDialog(int result);

  // Called once the window and its controls exist, before it is shown. The default runs the
  // data exchange into the controls and answers TRUE, which puts the focus on the first
  // control that takes Tab; FALSE means the handler placed the focus itself.
  virtual bool OnInitDialog();

  // Runs DoDataExchange in the direction asked for; answers TRUE.
  bool UpdateData(bool bSaveAndValidate = true);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 protected:
  // Binds controls to members; the default binds nothing.
  virtual void DoDataExchange(CDataExchange* pDX);
  // The OK command (IDOK): the data exchange from the controls, then EndDialog(IDOK).
  virtual void OnOK();
  // The Cancel command (IDCANCEL, also Escape and the close box): EndDialog(IDCANCEL).
  virtual void OnCancel();

  // Commands no entry of the dialog's map handles go to the application object's map.
  bool OnCmdMsg(UINT id, UINT code) override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
#if defined(_WIN32)
  static INT_PTR CALLBACK DialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
#else
  void FocusFirstTabStop();

  bool m_bModalRunning = false;
  bool m_bEnded = false;
  int m_nModalResult = -1;
#endif
};
