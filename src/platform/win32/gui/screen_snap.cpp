#include "platform/win32/gui/screen_snap.h"

#include <cstdlib>

namespace kelvora::platform::win32::forms {
namespace {

// The shift along one axis that brings the near or the far edge onto the work area's.
LONG SnapShift(LONG nearEdge, LONG farEdge, LONG areaNear, LONG areaFar, int distance) {
  if (std::labs(nearEdge - areaNear) <= distance) return areaNear - nearEdge;
  if (std::labs(farEdge - areaFar) <= distance) return areaFar - farEdge;
  return 0;
}

}  // namespace

RECT SnapToEdges(const RECT& window, const RECT& workArea, int distance) {
  RECT snapped = window;
  OffsetRect(&snapped,
             SnapShift(window.left, window.right, workArea.left, workArea.right, distance),
             SnapShift(window.top, window.bottom, workArea.top, workArea.bottom, distance));
  return snapped;
}

}  // namespace kelvora::platform::win32::forms
