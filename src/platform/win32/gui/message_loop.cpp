/*
 * Offers each message to the form it belongs to before the usual dispatch, and keeps a thread's
 * other windows disabled during a modal form.
 */
#include "platform/win32/gui/message_loop.h"

#include "platform/win32/gui/form_window.h"

namespace kelvora::platform::win32::forms {

void DispatchThreadMessage(MSG& msg) {
  if (FormWindow* form = FormWindow::Owning(msg.hwnd); form != nullptr) {
    // A key the form used up must not be translated as well, or it would also arrive as a
    // character.
    if (form->HandleDialogKey(msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

namespace {

struct WindowsToDisable {
  HWND keep;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowToDisable(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowsToDisable*>(param);
  // Windows that are already disabled are left out, so that Restore does not enable them.
  if (window != search->keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
    search->found.push_back(window);
  }
  return TRUE;
}

}  // namespace

ThreadWindowsDisabled::ThreadWindowsDisabled(HWND keep) {
  WindowsToDisable search{keep, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectWindowToDisable,
                    reinterpret_cast<LPARAM>(&search));
  disabled_ = std::move(search.found);
  for (HWND window : disabled_) EnableWindow(window, FALSE);
}

ThreadWindowsDisabled::~ThreadWindowsDisabled() { Restore(); }

void ThreadWindowsDisabled::Restore() {
  for (HWND window : disabled_) {
    // A window may have been destroyed in the meantime.
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  disabled_.clear();
}

}  // namespace kelvora::platform::win32::forms
