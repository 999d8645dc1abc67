#pragma once

// Windows of the program under test, seen from outside: found by process, class and
// caption; read through the system, never through the program's own code.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/wait.h"

namespace kelvora::e2e {

// The class of dialogs and message boxes.
inline constexpr wchar_t kDialogClass[] = L"#32770";

// A window of another process. Not an owner: the window belongs to its program and may go
// away at any moment; every reading then answers empty (text), false or nothing.
class Window {
 public:
  explicit Window(HWND handle) : handle_(handle) {}

  HWND Handle() const { return handle_; }
  bool Exists() const;
  DWORD ProcessId() const;

  // The text the system keeps for the window (GetWindowTextW). It does not wait for the
  // program's thread, so it also works while the program sits in a modal loop. Controls that
  // keep their text themselves (edit boxes) answer through SentText instead.
  std::wstring Text() const;
  // The text the window answers to WM_GETTEXT, waiting at most `timeout` for its thread.
  std::wstring SentText(Duration timeout = Duration{2000}) const;

  std::wstring ClassName() const;
  DWORD ThreadId() const;
  // The window's style bits (WS_*, and the class's own: BS_*, ES_*, ...).
  DWORD Style() const;
  // Shown as the user sees it: the window and every window it lies in.
  bool IsVisible() const;
  bool IsEnabled() const;
  bool IsMinimized() const;
  // A button's check mark (BM_GETCHECK, waiting at most `timeout` for its thread): true when
  // checked; false when not, or when the window does not answer.
  bool IsChecked(Duration timeout = Duration{2000}) const;
  RECT ScreenRect() const;
  // The size of the client area: what the program has to draw in, without frame and caption.
  SIZE ClientSize() const;
  // Where the window lies in its parent's client area (a child control), or on the screen
  // (a top-level window).
  RECT RectInParent() const;

  // The child control with `id` (GetDlgItem), when there is one.
  std::optional<Window> Child(int id) const;
  // The first window with `id` at any depth below this one (controls inside panels).
  std::optional<Window> Descendant(int id) const;
  // The window that owns this top-level window (GW_OWNER), when there is one.
  std::optional<Window> Owner() const;
  // The window that has the keyboard focus in this window's thread, when there is one; keys
  // typed into the program go there.
  std::optional<Window> KeyboardFocus() const;

  bool operator==(const Window&) const = default;

 private:
  HWND handle_;
};

// Which top-level windows a search takes. Unset fields match every window; caption and
// class are compared exactly.
struct WindowFilter {
  std::optional<std::wstring> className = {};
  std::optional<std::wstring> caption = {};
  // Hidden windows are left out by default: a window is only there for the user once shown,
  // and a dialog is shown only after its controls have their texts.
  bool visibleOnly = true;
};

// The top-level windows of process `processId` (owned windows such as message boxes
// included) that pass `filter`, in the system's z-order.
std::vector<Window> TopLevelWindows(DWORD processId, const WindowFilter& filter = {});

// The window the system's keyboard input goes to now (GetForegroundWindow), if any.
std::optional<Window> ForegroundWindow();

// The first window TopLevelWindows finds within `timeout`, or nothing.
std::optional<Window> WaitForTopLevelWindow(DWORD processId, const WindowFilter& filter,
                                            Duration timeout);

}  // namespace kelvora::e2e
