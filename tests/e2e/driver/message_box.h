#pragma once

// Message boxes of the program under test, read as a user sees them.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/wait.h"
#include "driver/window.h"

namespace kelvora::e2e {

// The controls a message box is built of (a #32770 dialog).
inline constexpr int kMessageBoxTextId = 0xFFFF;  // static control with the message
inline constexpr int kMessageBoxIconId = 1088;    // static control with the icon

// What a message box shows.
struct MessageBoxInfo {
  std::wstring caption;
  std::wstring text;         // exactly as the static control reports it
  std::vector<int> buttons;  // ids of the buttons shown (IDOK, IDCANCEL, ...), ascending
  bool hasIcon = false;      // the icon control shows an icon
  // Laid out or read right to left: the box or its text carries WS_EX_LAYOUTRTL (Wine's way)
  // or WS_EX_RTLREADING.
  bool rightToLeft = false;

  bool operator==(const MessageBoxInfo&) const = default;
};

// Reads a message box. A box that has gone away reads as empty.
MessageBoxInfo ReadMessageBox(const Window& box);

// The dialogs (message boxes included) the process shows now.
std::vector<Window> ShownDialogs(DWORD processId);

// The first dialog the process shows within `timeout`, or nothing.
std::optional<Window> WaitForDialog(DWORD processId, Duration timeout);

// Whether the icon the box shows is drawn as the system's `standardIcon` (IDI_ERROR, ...)
// would be, plain or mirrored (a right-to-left box mirrors its icon): compares pixels on
// the screen with the icon drawn here, since icon handles of another process are no proof.
// The box must be painted and not covered.
bool ShowsStandardIcon(const Window& box, LPCWSTR standardIcon);

}  // namespace kelvora::e2e
