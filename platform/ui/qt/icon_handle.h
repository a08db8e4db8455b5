// What an HICON points to on Qt: the resource's number and its QIcon.
#pragma once

#include <QIcon>

#include "platform/ui/win_types.h"

namespace detail {

struct Icon {
  UINT id;
  QIcon icon;
};

}  // namespace detail
