// Where a dialog that did not place itself goes: centred over its owner or on the work area,
// the same on every backend.
#pragma once

#include "platform/ui/win_types.h"

// window moved, its size kept, so that its centre stands on the centre of centreOn (each centre
// and half size truncated toward zero, as the framework computes them), then pushed inside
// area: an edge past area's right or bottom is brought back to it, and when the window is
// larger than area its left and top edges stand on area's.
RECT CentredWindowRect(const RECT& window, const RECT& centreOn, const RECT& area);
