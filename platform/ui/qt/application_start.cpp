// The program's start on Qt: the Qt application, watched while it connects to the display.
#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/executable_stem.h"
#include "platform/ui/qt/display_start_watch.h"
#include "platform/ui/win_app.h"

std::string detail::ExecutableStem() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("application") : executable.stem().string();
}

int CWinApp::Run() {
  QApplication::exec();
  return ExitInstance();
}

void AfxSetDesktopFileName(const char* name) {
  QGuiApplication::setDesktopFileName(QString::fromUtf8(name));
}

int AfxWinMain(int argc, char** argv) {
  // Only Qt's start is watched: a failure to reach the display is reported then, not aborted.
  auto startWatch = std::make_unique<CDisplayStartWatch>();
  QApplication application(argc, argv);
  startWatch.reset();
  QApplication::setApplicationName(QString::fromUtf8(AfxGetAppName()));
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
