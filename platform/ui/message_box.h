// Message boxes: modal Qt message boxes with one OK button, captioned with the application
// name unless a caption is given.
#pragma once

#include "platform/ui/win_constants.h"

namespace detail {

// Shows text in a modal message box over owner (null: over the active modal window or the
// main window) and answers IDOK when it is closed. The icon comes from type's icon bits:
// MB_ICONSTOP is Critical, MB_ICONEXCLAMATION Warning, MB_ICONINFORMATION Information,
// MB_ICONQUESTION Question, none is no icon. A null caption shows AfxGetAppName(). The text is
// plain text, never markup. Needs the Qt application.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The widget that owns new modal windows: the active modal widget, else the main window's
// widget, else null.
HWND ActiveOwner();

}  // namespace detail

// detail::ShowMessageBox over the active window, captioned with the application name.
int AfxMessageBox(const char* text, UINT type = MB_OK);
