// CWinApp: the application object. The program defines exactly one, globally; the entry
// point runs AfxWinMain, which starts the window system (Qt, or Win32's common controls) and
// calls the object's start-up hook.
#pragma once

#include <vector>

#include "platform/core/exception.h"
#include "platform/core/narrow_string.h"
#include "platform/ui/cmd_target.h"

class CWnd;

class CWinApp : public CCmdTarget {
 public:
  // Makes this the application object (AfxGetApp). appName null: the name comes from the
  // version resource (see AfxGetAppName).
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The start-up hook, called once by AfxWinMain after the window system has started.
  // Answering FALSE ends the program without running the event loop. The default answers TRUE.
  virtual bool InitInstance();
  // Runs the event loop (Qt's, or the thread's message loop) until the application quits, then
  // ExitInstance; answers its result.
  virtual int Run();
  // The exit processing; answers the process's exit status (0).
  virtual int ExitInstance();

  // Reports an exception that escaped a handler of message: detail::ReportException's boxes.
  // Answers 0. The caller deletes the exception.
  virtual LRESULT ProcessWndProcException(CException* exception, UINT message);

  // The icon resource id (detail::LoadResourceIcon).
  HICON LoadIcon(UINT id) const;
  // Kept for programs written for a platform with two looks of dialog controls; Qt's
  // controls have one, so this does nothing and answers TRUE.
  bool Enable3dControls();

  // The main window: the program sets it; destroying that window clears it.
  CWnd* m_pMainWnd = nullptr;
  // The application name given to the constructor, or null.
  const char* m_pszAppName = nullptr;

  DECLARE_MESSAGE_MAP()

 protected:
  // The default Help command (ID_HELP, F1 in a dialog): the program has no help file, so it
  // says so in a message box.
  void OnHelp();
};

// The one application object, or null before it is constructed or after it is destroyed.
CWinApp* AfxGetApp();

// The application name, the caption of every message box: the name given to CWinApp, else
// the version resource's internal name ("InternalName"), else the executable's file name
// without its extension.
const char* AfxGetAppName();

// Kept for programs whose dialogs may host ActiveX controls; there are none here, so it does
// nothing.
void AfxEnableControlContainer();

// Reports exception in a message box: a CMemoryException as "Out of memory." with the
// exclamation icon (system-modal); any other as its own message, or "Internal application
// error." when it has none, with the stop icon. Needs the application's window system.
namespace detail {
void ReportException(CException* exception);
}  // namespace detail

// What the desktop's shell (a file manager) started the program to do with files, instead of
// opening its main window: a verb of the program's own and the files, in order. An ordinary
// start has none: empty files.
struct CShellCommand {
  CString verb;
  std::vector<CString> files;
};

// Sets the shell command that AfxGetShellCommand answers from now on. Call before AfxWinMain;
// the application object's start-up reads it.
void AfxSetShellCommand(CShellCommand command);
const CShellCommand& AfxGetShellCommand();

// Names the desktop entry the program's windows belong to ("io.example.App", without
// ".desktop"): desktops match windows to entries by it, and on Wayland it is the app id. Call
// before AfxWinMain. Qt only: Windows matches windows to programs by their executable.
void AfxSetDesktopFileName(const char* name);

// The program's start. On Win32: registers the common controls, calls the application object's
// InitInstance and runs its message loop only when that answers TRUE; argc and argv are not
// used. On Qt: creates the Qt application from argc and argv, fixes the application
// name, calls the application object's InitInstance, and runs its event loop only when that
// answers TRUE; answers the exit status from ExitInstance. Needs an application object and a
// display: when Qt cannot connect to one, the handler of AfxSetNoDisplayHandler reports it and
// the process ends with status 1 (display.h).
int AfxWinMain(int argc, char** argv);
