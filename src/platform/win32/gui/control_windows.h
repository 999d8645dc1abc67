#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui.h"

namespace kelvora::platform::win32::forms {

// Every control is a child window of its own, with the control's id and its text as window
// text, so that an outside driver or a screen reader can find and read it:
//   label           "Static", owner-drawn (transparent), notifies clicks
//   button          "Button", push button (a picture face: BS_BITMAP)
//   check box       "Button", auto check box (the flat look is custom-drawn by the form)
//   radio group     "Button", group box, with one "Button" radio button per item beside it
//   edit, memo      "Edit"
//   progress bar    progress bar class, smooth, 0 to 100
//   bevel, image    "Static", owner-drawn
//   panels          the program's panel class, a container like the form itself

// The id of a radio group's item: groupId * 10 + index + 1 (group 3: items 31, 32, ...).
// Outside drivers find the items by it; a group has at most kMaxRadioItems items.
inline constexpr int kMaxRadioItems = 9;
constexpr int RadioItemId(int groupId, int index) { return groupId * 10 + index + 1; }

// The text the system keeps for a window (its title, a control's caption).
std::wstring WindowTextOf(HWND window);

// Controls that take the keyboard focus (when they have a tab order).
bool TakesFocus(platform::gui::Kind kind);

// The style bits that make a control of `kind` read right to left, text aligned right.
struct StyleBits {
  DWORD style = 0;
  DWORD exStyle = 0;
};
StyleBits RightToLeftStyles(platform::gui::Kind kind);

// Creates the window of a control inside `parent`, hidden or shown, enabled or not, as the
// control says. `panelParam` is the creation parameter of panels (their form).
HWND CreateControlWindow(const platform::gui::ControlSpec& control, HWND parent, void* panelParam);

// The radio buttons of a radio group, beside the group box in the same parent.
std::vector<HWND> CreateRadioItems(const platform::gui::ControlSpec& group, HWND parent);

// Lays the items out in the group's columns, below its caption, top to bottom then left to
// right; `group` is in pixels at `dpi`, and so are the items' gaps and heights.
void PlaceRadioItems(const std::vector<HWND>& items, const platform::gui::Rect& group, int columns,
                     HFONT font, UINT dpi);

}  // namespace kelvora::platform::win32::forms
