/*
 * Connects window messages to the FormWindow object that handles them. RegisterWindowClasses gives
 * both classes the same procedure, which stores the object's pointer at creation, forwards
 * messages to it and drops the pointer at destruction. The classes must be registered before a
 * window of either is created.
 */
#include "platform/win32/gui/window_procedure.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/gui/form_window.h"
#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {
namespace {

// The one way into the form: the window's user data holds its FormWindow from WM_NCCREATE
// on, and no error goes past this point into the system.
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The creation parameter must be a FormWindow pointer, since it is cast back from void*
    // unchecked.
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no form is stored
  // yet.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The form does not get this last message; with the pointer cleared, nothing later can reach
    // it through this window.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return form->HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& error) {
    form->ReportError(&error);
  } catch (...) {
    form->ReportError(nullptr);
  }
  return 0;
}

void Register(const wchar_t* name) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  // An existing class is accepted, so a repeated attempt can pass over a name registered earlier.
  if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    RaiseLastOsError();
  }
}

}  // namespace

void RegisterWindowClasses() {
  // If the initializer throws, the static stays uninitialized and the next call runs it again.
  static const bool registered = [] {
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX),
                                           ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    Register(kFormClassName);
    Register(kPanelClassName);
    return true;
  }();
  (void)registered;
}

}  // namespace kelvora::platform::win32::forms
