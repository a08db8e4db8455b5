// The open-file dialog on QFileDialog.
#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/ui/message_box.h"
#include "platform/ui/wnd.h"

int CFileDialog::DoModal() {
  m_selection.clear();
  if (!m_bOpenFileDialog) return IDCANCEL;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : detail::ActiveOwner();
  // The desktop's own dialog where its platform theme or portal offers one; Qt's widget dialog
  // otherwise, as under the offscreen platform of the tests, which drive that one.
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Multiple selection can only take existing files in Qt's dialog; single selection takes
  // any name, so a typed name of no file reaches the caller, which then fails to open it.
  dialog.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) != 0 ? QFileDialog::ExistingFiles
                                                             : QFileDialog::AnyFile);
  dialog.setDirectory(QDir::current());
  if (!m_strDefExt.IsEmpty()) dialog.setDefaultSuffix(QString::fromUtf8(m_strDefExt.str().c_str()));
  if (!m_strFileName.IsEmpty()) dialog.selectFile(QString::fromUtf8(m_strFileName.str().c_str()));
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  for (const QString& path : dialog.selectedFiles()) {
    m_selection.emplace_back(QFile::encodeName(QDir::cleanPath(path)).toStdString());
  }
  return m_selection.empty() ? IDCANCEL : IDOK;
}
