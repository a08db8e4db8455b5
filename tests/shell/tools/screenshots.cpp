// Grabs the main dialog and the About box into PNG files for the README.
// Usage: tolvane_screenshots OUTPUT_FOLDER (scripts/screenshots.sh runs it under xvfb-run).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>

#include "app/shell/archiver_dlg.h"
#include "platform/ui/win_app.h"

namespace {

// Calls act with the active modal window once it has the caption and has been painted.
void WhenShown(const QString& caption, const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->windowTitle() != caption || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    // One more turn of the event loop, so the window has been laid out and painted.
    QTimer::singleShot(200, modal, [=] { act(modal); });
  });
  timer->start(10);
}

bool Save(QWidget* window, const QString& path) {
  const bool saved = window->grab().save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvane_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  QApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  CArchiverDlg dialog;
  WhenShown("Tolvane", [&](QWidget* main) {
    ok = Save(main, folder + "/main-dialog.png") && ok;
    WhenShown("About Tolvane", [&](QWidget* about) {
      ok = Save(about, folder + "/about-box.png") && ok;
      static_cast<QDialog*>(about)->reject();
    });
    dialog.SendMessage(WM_SYSCOMMAND, 16, 0);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  return ok ? 0 : 1;
}
