#pragma once

// The screen's density as the forms need it. The program declares itself aware of each
// monitor's DPI; the functions that say which DPI a monitor or window has came with later
// versions of Windows than the program's floor, so they are looked up at run time, and on an
// older system every monitor has the system's DPI.
#include <windows.h>

namespace kelvora::platform::win32::forms {

// Sent before WM_DPICHANGED from Windows 10 1703 on: the window's size at the new DPI.
inline constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The DPI of the monitor, of the monitor nearest the point, of the window's monitor.
UINT DpiOfMonitor(HMONITOR monitor);
UINT DpiAtPoint(POINT point);
UINT DpiOfWindow(HWND window);

// The window rectangle (relative to its client area's top left) that has a client area of the
// given size, with the frame and caption the style gives at `dpi`.
RECT FrameAround(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// The work area (the screen less the task bar and docked bars) of the monitor that shows most
// of `window`, or the nearest monitor.
RECT WorkAreaNear(const RECT& window);

// The window rectangle moved, at its size, so that it lies inside the work area: never beyond
// its right or bottom edge, and then never beyond its left or top edge, so that a window larger
// than the work area keeps its caption and its left side on the screen.
RECT KeptInside(const RECT& window, const RECT& workArea);

}  // namespace kelvora::platform::win32::forms
