#pragma once

// Where drawn text really puts its ink. Text is measured by drawing it: the system's own
// measures (GetTextExtentPoint32, DrawText's DT_CALCRECT) follow the font's advance widths,
// and these disagree with what is drawn by a pixel or more, more at some sizes than at others.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/gui.h"

namespace kelvora::platform::win32::forms {

// The smallest rectangle that holds every pixel `paint` draws on a white canvas of `size`,
// or nothing when it draws none. `paint` gets the canvas with a font of the caller's selected
// into it already, black text and a transparent background.
std::optional<RECT> InkBounds(SIZE size, HFONT font, const std::function<void(HDC)>& paint);

// Whether a label's text, drawn in `font` as labels draw it in an area of `room` (aligned,
// wrapped and centred as `label` says, in the reading order given), stays inside that area.
bool LabelTextFits(const platform::gui::ControlSpec& label, const std::wstring& text,
                   bool rightToLeft, HFONT font, SIZE room);

}  // namespace kelvora::platform::win32::forms
