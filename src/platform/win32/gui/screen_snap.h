#pragma once

#include <windows.h>

namespace kelvora::platform::win32::forms {

// How near (in pixels at 96 DPI) a dragged window must come to an edge of the work area to snap
// to it.
inline constexpr int kSnapDistance = 10;

// The window rectangle moved so that each of its edges that lies within `distance` of the
// same edge of the work area touches it (left before right, top before bottom); its size
// stays.
RECT SnapToEdges(const RECT& window, const RECT& workArea, int distance = kSnapDistance);

}  // namespace kelvora::platform::win32::forms
