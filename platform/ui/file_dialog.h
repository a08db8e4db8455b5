// CFileDialog: the open-file dialog (on Qt the desktop's own where its platform theme or portal
// gives one, Qt's widget dialog otherwise; on Win32 GetOpenFileNameW in its Explorer form), with
// single or multiple selection. Every selected path is delivered, whatever its length.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/narrow_string.h"
#include "platform/core/position.h"
#include "platform/ui/win_constants.h"

class CFileDialog {
 public:
  // bOpenFileDialog: TRUE for the open form (the only one this layer offers; FALSE is refused
  // by DoModal). lpszDefExt, lpszFileName and lpszFilter may be null; a file name, when given,
  // is proposed in the name field. dwFlags: OFN_ALLOWMULTISELECT lets several existing files
  // be picked; without it one name is taken, typed names included, with no check that the
  // file exists. On Qt, OFN_EXPLORER, OFN_HIDEREADONLY and OFN_OVERWRITEPROMPT change nothing; on
  // Win32 the flags go to the system with OFN_EXPLORER and OFN_ENABLESIZING added. pParentWnd null:
  // the active window owns the dialog.
  explicit CFileDialog(bool bOpenFileDialog, const char* lpszDefExt = nullptr,
                       const char* lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       const char* lpszFilter = nullptr, class CWnd* pParentWnd = nullptr);

  // Shows the dialog modally, starting in the current directory. Answers IDOK when the user
  // chose, IDCANCEL when the dialog was dismissed (the selection is then empty).
  int DoModal();

  // The first selected path, full; empty when nothing was chosen.
  CString GetPathName() const;
  // Enumerates the selection as full paths, in the order the dialog lists them: start with
  // GetStartPosition (null when nothing is selected), then GetNextPathName answers the path at
  // pos and moves pos on, to null after the last.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

 private:
  bool m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFileName;
  DWORD m_dwFlags;
  CWnd* m_pParentWnd;
  // A selected path; its address is the POSITION of the enumeration.
  struct SelectedPath : PositionMark {
    explicit SelectedPath(std::string fullPath) : path(std::move(fullPath)) {}
    CString path;
  };
  std::vector<SelectedPath> m_selection;
};
