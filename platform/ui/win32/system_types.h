// The window system's types and numbers on the Win32 backend: the system's own, from
// <windows.h> with the common dialogs and controls. Include platform/ui/win_types.h.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/win32/windows_api.h"
// The common dialogs and controls need the types of windows.h before them.
#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
