// CFileDialog's request and the enumeration of its selection, the same on every backend; the
// dialog itself is the backend's (file_dialog.cpp on Qt, win32/file_dialog.cpp).
#include "platform/ui/file_dialog.h"

CFileDialog::CFileDialog(bool bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* /*lpszFilter*/, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_strFileName(lpszFileName),
      m_dwFlags(dwFlags),
      m_pParentWnd(pParentWnd) {}

CString CFileDialog::GetPathName() const {
  return m_selection.empty() ? CString() : m_selection.front().path;
}

POSITION CFileDialog::GetStartPosition() const {
  return m_selection.empty() ? nullptr : &m_selection.front();
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const auto* current = static_cast<const SelectedPath*>(pos);
  const SelectedPath* last = &m_selection.back();
  pos = current == last ? nullptr : current + 1;
  return current->path;
}
