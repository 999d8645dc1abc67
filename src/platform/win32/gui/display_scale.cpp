/*
 * Answers DPI and geometry questions on every Windows version the program meets. The newer system
 * functions are looked up once at run time, and each query falls back in steps: from the window's
 * DPI to its monitor's, then to the system's, then to the design DPI. The rectangle helpers size a
 * window around its client area and keep it within a monitor's work area.
 */
#include "platform/win32/gui/display_scale.h"

#include <algorithm>

#include "platform/gui_scaling.h"
#include "platform/win32/system_libraries.h"

namespace kelvora::platform::win32::forms {
namespace {

// MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI: the DPI the user's display scale gives the monitor.
constexpr int kEffectiveDpi = 0;

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// The DPI of every monitor before Windows 8.1.
UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : platform::gui::kDesignDpi;
}

}  // namespace

UINT DpiOfMonitor(HMONITOR monitor) {
  // shcore.dll (Windows 8.1 and later); it stays loaded with the program once looked up.
  static const UniqueLibrary shcore = LoadSystemLibrary(L"shcore.dll");
  static const auto getDpiForMonitor =
      LibraryFunction<GetDpiForMonitorFunction>(shcore, "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  // A missing function, a null monitor and a failed call all end in the system's DPI.
  if (getDpiForMonitor != nullptr && monitor != nullptr &&
      SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0) {
    return x;
  }
  return SystemDpi();
}

UINT DpiAtPoint(POINT point) {
  return DpiOfMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

UINT DpiOfWindow(HWND window) {
  // Windows 10 1607 and later.
  static const auto getDpiForWindow =
      LoadedFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    // Zero is the function's answer for an invalid window.
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  }
  return DpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

RECT FrameAround(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
  // Windows 10 1607 and later: the frame at any monitor's DPI; before, at the system's.
  static const auto adjustForDpi =
      LoadedFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT frame = {0, 0, client.cx, client.cy};
  if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, exStyle, dpi)) {
    // Set again, so that the fallback starts from the bare client size whatever the failed call
    // left behind. FALSE in both calls means a window without a menu bar.
    frame = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return frame;
}

RECT WorkAreaNear(const RECT& window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // No monitor information: the primary monitor's work area stands in.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  }
  return monitor.rcWork;
}

RECT KeptInside(const RECT& window, const RECT& workArea) {
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  // The right edge is applied first and the left edge last, so the left wins. In an area from 0 to
  // 1920, a window 500 wide at 1600 moves to 1420; one 2000 wide goes to 0 and sticks out on the
  // right. The size never changes.
  const LONG left = std::max(std::min(window.left, workArea.right - width), workArea.left);
  const LONG top = std::max(std::min(window.top, workArea.bottom - height), workArea.top);
  return {left, top, left + width, top + height};
}

}  // namespace kelvora::platform::win32::forms
