// Message boxes on QMessageBox.
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace {

QMessageBox::Icon IconFor(UINT type) {
  // The icon bits form one value, not separate flags: MB_ICONEXCLAMATION (0x30) contains the bits
  // of MB_ICONSTOP (0x10) and MB_ICONQUESTION (0x20), so they are compared whole.
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
      return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

HWND detail::ActiveOwner() {
  // An open modal dialog comes before the main window, so that a box raised from it appears over
  // it. Without either, the box gets no parent.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) return modal;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
}

int detail::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const bool asks = (type & MB_TYPEMASK) == MB_YESNO;
  QMessageBox box(IconFor(type), QString::fromUtf8(caption != nullptr ? caption : AfxGetAppName()),
                  QString::fromUtf8(text),
                  asks ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  owner != nullptr ? owner : detail::ActiveOwner());
  // Qt would otherwise guess the format and render text that looks like HTML as markup.
  box.setTextFormat(Qt::PlainText);
  if (!asks) {
    box.exec();
    return IDOK;
  }
  const bool noByDefault = (type & MB_DEFBUTTON2) != 0;
  box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::Yes);
  // Escape and the close button answer No.
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  // Only a click on Yes gives IDYES; every other way out of the box falls to IDNO.
  return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
}

int AfxMessageBox(const char* text, UINT type) {
  return detail::ShowMessageBox(nullptr, text, nullptr, type);
}
