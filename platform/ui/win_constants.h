// The numbers of the window system that resources and handlers are written in: messages,
// commands, window and control styles, menu flags, metrics, message-box and file-dialog
// flags. The values are those of Win32, so that resource data means the same everywhere: the
// Qt backend defines them, the Win32 backend takes the system's definitions.
#pragma once

#include "platform/ui/win_types.h"
#if !defined(_WIN32)
#include "platform/ui/qt/system_constants.h"
#endif

// The application's Help command, a command of the application framework, not of the system.
inline constexpr UINT ID_HELP = 0xE146;
