// The dispatch wrapper every message to a window passes through: no exception thrown by a
// handler leaves it, so a failing command never ends the program or unwinds through Qt.
#pragma once

#include "platform/ui/win_types.h"

class CWnd;

// Runs wnd->WindowProc(message, wParam, lParam) and answers its result. An exception that
// escapes it is handed to the application object's ProcessWndProcException (a plain report
// when there is no application object) and then disposed of: a CException* is deleted with
// Delete(), a std::bad_alloc is reported as running out of memory, anything else as an
// internal error. The answer is 0 then.
LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
