// Icons from the resources, the icon metrics of the system, and the icon behind a handle.
#pragma once

#include <QIcon>

#include "platform/ui/win_types.h"

// What an HICON points to.
struct AfxIcon {
  UINT id;
  QIcon icon;
};

// Loads icon resource id once and answers its handle; later calls answer the same handle,
// which stays valid until the Qt application ends. Null when there is no such icon or its
// file holds no image. Needs the Qt application.
HICON AfxLoadIcon(UINT id);

// SM_CXICON and SM_CYICON: 32, the standard (large) icon size; SM_CXSMICON and SM_CYSMICON:
// 16. Other indices answer 0.
int GetSystemMetrics(int index);
