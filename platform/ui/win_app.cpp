// The application object, the program's start and the report of escaped exceptions.
#include "platform/ui/win_app.h"

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/display_start_watch.h"
#include "platform/ui/icon.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"

namespace {

CWinApp* theApp = nullptr;
CShellCommand shellCommand;

std::string NameOfExecutable() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("application") : executable.stem().string();
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { theApp = this; }

CWinApp::~CWinApp() {
  if (theApp == this) theApp = nullptr;
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::Run() {
  QApplication::exec();
  return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

LRESULT CWinApp::ProcessWndProcException(CException* exception, UINT /*message*/) {
  detail::ReportException(exception);
  return 0;
}

HICON CWinApp::LoadIcon(UINT id) const { return detail::LoadResourceIcon(id); }

bool CWinApp::Enable3dControls() { return true; }

void CWinApp::OnHelp() {
  const std::string text = std::string(AfxGetAppName()) + " has no help file.";
  AfxMessageBox(text.c_str(), MB_ICONINFORMATION);
}

CWinApp* AfxGetApp() { return theApp; }

const char* AfxGetAppName() {
  if (theApp != nullptr && theApp->m_pszAppName != nullptr) return theApp->m_pszAppName;
  if (const char* internalName = detail::FindVersionString("InternalName");
      internalName != nullptr) {
    return internalName;
  }
  static const std::string executableName = NameOfExecutable();
  return executableName.c_str();
}

void AfxEnableControlContainer() {}

void detail::ReportException(CException* exception) {
  if (exception->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
    AfxMessageBox("Out of memory.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return;
  }
  const std::string message = exception->ErrorMessage();
  AfxMessageBox(message.empty() ? "Internal application error." : message.c_str(), MB_ICONSTOP);
}

void AfxSetShellCommand(CShellCommand command) { shellCommand = std::move(command); }

const CShellCommand& AfxGetShellCommand() { return shellCommand; }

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
