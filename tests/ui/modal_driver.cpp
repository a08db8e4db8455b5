// Timer-driven answers to modal windows.
#include "modal_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Closes every modal window and pop-up, innermost first.
void CloseEverything() {
  // The bound keeps a window that refuses to close from holding the loop forever.
  for (int round = 0; round < 20; ++round) {
    if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr) {
      popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Ends the dialog's exec() directly; close() can be refused, as by a message box without
        // an escape button.
        dialog->done(QDialog::Rejected);
      } else {
        modal->close();
      }
    } else {
      return;
    }
  }
}

// Returns at once and looks for the window every 10 ms from whichever event loop is running,
// including the one a modal window starts. So it must be called before the call that opens the
// window.
void Poll(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act,
          int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(10);
  // The lambda holds copies of find and act, but whatever those refer to must live until the
  // window is answered.
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* found = find();
    if (found == nullptr && clock->elapsed() < timeoutMs) return;
    // Stopped before act, which may run an event loop of its own: another tick there would use the
    // deleted clock. The timer is still delivering this signal, so its deletion has to wait.
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (found == nullptr) {
      ADD_FAILURE() << "the expected window did not appear within " << timeoutMs << " ms";
      // Without this the test would stay blocked in the modal call instead of ending with the
      // failure.
      CloseEverything();
      return;
    }
    act(found);
  });
  timer->start();
}

}  // namespace

void WhenModal(const std::function<bool(QWidget*)>& match, const std::function<void(QWidget*)>& act,
               int timeoutMs) {
  Poll(
      [match] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal->isVisible() && match(modal) ? modal : nullptr;
      },
      [act](QWidget* modal) {
        // Keyboard shortcuts reach only the active window; a desktop activates a new modal
        // window, the offscreen platform only when asked.
        modal->activateWindow();
        // A failed wait is recorded but act still runs, so that the window gets its answer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal, 1000));
        act(modal);
      },
      timeoutMs);
}

void WhenDialog(const QString& caption, const std::function<void(QDialog*)>& act) {
  WhenModal(
      [caption](QWidget* w) {
        // Message boxes and file dialogs are QDialogs too and could carry the same caption; they
        // have their own functions below.
        return qobject_cast<QMessageBox*>(w) == nullptr &&
               qobject_cast<QFileDialog*>(w) == nullptr && w->windowTitle() == caption;
      },
      [act](QWidget* w) { act(static_cast<QDialog*>(w)); });
}

void WhenMessageBox(const std::function<void(QMessageBox*)>& act) {
  WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [act](QWidget* w) { act(static_cast<QMessageBox*>(w)); });
}

void WhenFileDialog(const std::function<void(QFileDialog*)>& act) {
  WhenModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [act](QWidget* w) { act(static_cast<QFileDialog*>(w)); });
}

void WhenPopupMenu(const std::function<void(QMenu*)>& act) {
  // A pop-up menu is not the active modal widget, so this bypasses WhenModal and its activation
  // step.
  Poll(
      [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible() ? static_cast<QWidget*>(menu) : nullptr;
      },
      [act](QWidget* w) { act(static_cast<QMenu*>(w)); }, 10000);
}

void RecordAndCloseMessageBox(ShownBox* shown) {
  WhenMessageBox([shown](QMessageBox* box) {
    // Copied before the click, which ends the box. The box needs an OK button, and shown must
    // outlive the wait.
    shown->caption = box->windowTitle();
    shown->text = box->text();
    shown->icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
}

void AnswerFileDialog(QFileDialog* dialog, const QString& folder, const QStringList& names) {
  dialog->setDirectory(folder);
  QStringList quoted;
  for (const QString& name : names) quoted << '"' + name + '"';
  // The name edit of Qt's own widget dialog, found by its object name.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  // Several names are typed as "a.txt" "b.txt", in quotes with spaces between; a single one goes
  // in bare.
  edit->setText(names.size() == 1 ? names.front() : quoted.join(' '));
  // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
  // file dialog's version.
  static_cast<QDialog*>(dialog)->accept();
}

void ClickControl(QDialog* dialog, int id) {
  // Buttons are found by object name, the control's identifier in decimal.
  auto* button = dialog->findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
  ASSERT_NE(button, nullptr) << "no button " << id;
  QTest::mouseClick(button, Qt::LeftButton);
}
