// Icons from the resources and the icon metrics of the system.
#pragma once

#include "platform/ui/win_types.h"

namespace detail {

// Loads icon resource id once and answers its handle; later calls answer the same handle,
// which stays valid until the application ends. Null when there is no such icon or its file
// holds no image. Needs the application's window system.
HICON LoadResourceIcon(UINT id);

}  // namespace detail

#if !defined(_WIN32)
// SM_CXICON and SM_CYICON: 32, the standard (large) icon size; SM_CXSMICON and SM_CYSMICON:
// 16. Other indices answer 0. On Win32 the system's own GetSystemMetrics answers.
int GetSystemMetrics(int index);
#endif
