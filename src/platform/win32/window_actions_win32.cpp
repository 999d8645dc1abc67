/*
 * Turns the opaque handle back into an HWND for one system call per method.
 */
#include "platform/win32/window_actions_win32.h"

#include <windows.h>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

bool Win32WindowActions::IsMinimized(WindowHandle window) const {
  return IsIconic(ToHwnd(window)) != FALSE;
}

// SW_RESTORE also takes a maximized window back to normal size, so InstanceGuard tests IsMinimized
// first.
void Win32WindowActions::Restore(WindowHandle window) { ShowWindow(ToHwnd(window), SW_RESTORE); }

void Win32WindowActions::BringToForeground(WindowHandle window) {
  SetForegroundWindow(ToHwnd(window));
}

}  // namespace kelvora::platform::win32
