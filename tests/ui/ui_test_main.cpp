// The GUI suite's entry point: Qt on the offscreen platform (unless the caller chose another)
// before the application object exists, since test discovery runs without CTest's environment.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace {

// The offscreen platform says for every window which window-manager request it ignores;
// those lines are dropped, everything else Qt says is kept.
void DropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  qt_message_output(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // No platform theme: the file dialog is then Qt's widget dialog, which the tests drive, and
  // never a desktop's own.
  unsetenv("QT_QPA_PLATFORMTHEME");
  qInstallMessageHandler(DropPlatformNotices);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
