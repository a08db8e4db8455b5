// POSITION: where a walk over a container stands (a list, the file dialog's selection). Each
// container's elements derive from PositionMark, so that a POSITION converts back only to the
// element type of the container that gave it. Null is past the last element.
#pragma once

struct PositionMark {};

using POSITION = const PositionMark*;
