#pragma once

// A user's input, sent to windows of the program under test. Everything here is posted:
// the program may sit in a modal loop (a message box), and a sent message would wait for
// that loop to end.
#include <windows.h>

#include <string_view>

#include "driver/window.h"

namespace kelvora::e2e {

// Presses a button as a click would (a posted BM_CLICK).
void PressButton(const Window& button);

// Presses the button with `id` of a dialog; false when the dialog has no such button.
bool PressDialogButton(const Window& dialog, int id);

// A key pressed and released on `target` (posted WM_KEYDOWN and WM_KEYUP), for controls
// that read keys themselves: list boxes, edit boxes, buttons with the focus.
void PostKey(const Window& target, WORD virtualKey);

// Characters typed into `target` (posted WM_CHAR, one per UTF-16 unit).
void PostText(const Window& target, std::wstring_view text);

// A key pressed and released through the system's input queue (SendInput): it reaches
// whatever window has the keyboard focus, as a real key would, dialog keys included.
// Throws DriverError when the system takes no input.
void SendKey(WORD virtualKey);

// `virtualKey` pressed and released while `heldKey` is held down (Alt+F4: VK_MENU, VK_F4),
// through the system's input queue as SendKey. Throws DriverError when the system takes no
// input.
void SendKeyChord(WORD heldKey, WORD virtualKey);

// Makes `window` the one that takes the keyboard (SetForegroundWindow), as a user's click on
// it would; answers whether it became the foreground window within `timeout` (under Wine it
// does once its program has handled the activation). Wait for its KeyboardFocus before typing.
bool BringToForeground(const Window& window, Duration timeout);

// Minimises `window` as a click on its taskbar button does: a posted WM_SYSCOMMAND
// SC_MINIMIZE, which the program handles itself.
void MinimizeAsTaskbar(const Window& window);

// Minimises `window` from outside without asking its program (ShowWindowAsync), as another
// program may.
void MinimizeDirectly(const Window& window);

}  // namespace kelvora::e2e
