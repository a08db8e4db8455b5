// Message boxes: modal message boxes with one OK button, or Yes and No (QMessageBox on Qt,
// MessageBoxW on Win32), captioned with the application name unless a caption is given.
#pragma once

#include "platform/ui/win_constants.h"

namespace detail {

// Shows text in a modal message box over owner (null: over the active modal window or the
// main window) and answers IDOK when it is closed. With MB_YESNO in type's button bits the
// box asks instead: Yes and No buttons, No the default with MB_DEFBUTTON2, and it answers IDYES
// or IDNO (closing it is No). The icon comes from type's icon bits:
// MB_ICONSTOP is Critical, MB_ICONEXCLAMATION Warning, MB_ICONINFORMATION Information,
// MB_ICONQUESTION Question, none is no icon (on Win32 the system's icons of those flags, and
// MB_SYSTEMMODAL is kept). A null caption shows AfxGetAppName(). The text is plain text, never
// markup. Needs the application's window system (on Qt the Qt application).
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The window that owns new modal windows: the active (modal) window, else the main window,
// else null.
HWND ActiveOwner();

}  // namespace detail

// detail::ShowMessageBox over the active window, captioned with the application name.
int AfxMessageBox(const char* text, UINT type = MB_OK);
