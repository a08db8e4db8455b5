// Driving modal windows from a test: a modal window's run blocks the test, so what the test
// does inside it is scheduled beforehand and runs once the window appears.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class QDialog;
class QMessageBox;
class QFileDialog;
class QMenu;

// Runs act(window) as soon as the active modal window satisfies match, polling every 10 ms.
// When none does within timeoutMs, the test fails and every open modal window is closed, so
// that a broken test cannot hang the suite.
void WhenModal(const std::function<bool(QWidget*)>& match, const std::function<void(QWidget*)>& act,
               int timeoutMs = 10000);

// WhenModal for a dialog with the given caption.
void WhenDialog(const QString& caption, const std::function<void(QDialog*)>& act);
// WhenModal for a message box.
void WhenMessageBox(const std::function<void(QMessageBox*)>& act);
// WhenModal for a file dialog.
void WhenFileDialog(const std::function<void(QFileDialog*)>& act);
// Runs act(menu) once a pop-up menu is open, polling as WhenModal does.
void WhenPopupMenu(const std::function<void(QMenu*)>& act);

// What a message box showed.
struct ShownBox {
  QString caption;
  QString text;
  int icon = -1;  // QMessageBox::Icon
};
// WhenMessageBox that records the box into shown and closes it with OK.
void RecordAndCloseMessageBox(ShownBox* shown);

// Answers a file dialog: shows folder, types names (each quoted, space-separated) and accepts.
void AnswerFileDialog(QFileDialog* dialog, const QString& folder, const QStringList& names);

// Clicks the dialog's control with identifier id.
void ClickControl(QDialog* dialog, int id);
