// The application object, its name and the report of escaped exceptions, the same on every
// backend; the program's start is the backend's (qt/application_start.cpp,
// win32/application_start.cpp).
#include "platform/ui/win_app.h"

#include <string>
#include <utility>

#include "platform/ui/executable_stem.h"
#include "platform/ui/icon.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"

namespace {

// Holds the two pieces of state that the free functions share: the registered application object
// and the stored shell command. Constructing a CWinApp registers it and destroying it withdraws
// it, so code that runs outside that span gets null from AfxGetApp. The name lookup and the
// exception report work without an object as well, since neither needs more than a null check on
// it.
CWinApp* theApp = nullptr;
CShellCommand shellCommand;

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { theApp = this; }

CWinApp::~CWinApp() {
  // An object clears the pointer only while it is the registered one; if a later object has taken
  // its place, that registration stays.
  if (theApp == this) theApp = nullptr;
}

bool CWinApp::InitInstance() { return true; }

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
  // Only a null name falls through to the version resource; an empty one is answered as it is.
  if (theApp != nullptr && theApp->m_pszAppName != nullptr) return theApp->m_pszAppName;
  if (const char* internalName = detail::FindVersionString("InternalName");
      internalName != nullptr) {
    return internalName;
  }
  // Static, so that the pointer answered stays valid after the return; the name is worked out
  // once, on the first call that gets this far.
  static const std::string executableName = detail::ExecutableStem();
  return executableName.c_str();
}

void AfxEnableControlContainer() {}

void detail::ReportException(CException* exception) {
  if (exception->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
    AfxMessageBox("Out of memory.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return;
  }
  // The local copy keeps the text alive while the box shows it.
  const std::string message = exception->ErrorMessage();
  AfxMessageBox(message.empty() ? "Internal application error." : message.c_str(), MB_ICONSTOP);
}

void AfxSetShellCommand(CShellCommand command) { shellCommand = std::move(command); }

const CShellCommand& AfxGetShellCommand() { return shellCommand; }
