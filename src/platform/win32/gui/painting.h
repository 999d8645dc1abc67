#pragma once

#include <windows.h>

#include <string>

#include "platform/gui.h"

namespace kelvora::platform::win32::forms {

// How a label draws its text (over a background painted before).
struct LabelLook {
  std::wstring text;
  HFONT font = nullptr;
  COLORREF color = 0;
  platform::gui::HAlign align = platform::gui::HAlign::kLeft;
  bool verticalCenter = false;
  bool wordWrap = false;
  bool rightToLeft = false;
  bool enabled = true;
  bool unclipped = false;  // drawn beyond the area where it does not fit (to measure it)
};
void PaintLabelText(HDC dc, const RECT& area, const LabelLook& look);

// A lowered box: shadow on its top and left edges, highlight on its bottom and right.
void PaintLoweredBox(HDC dc, const RECT& area);

// The wizard's flat check box: a square with a thin frame, a tick when checked, its text
// beside it (on the left of the square in right-to-left reading).
struct CheckBoxLook {
  std::wstring text;
  HFONT font = nullptr;
  COLORREF color = 0;
  UINT dpi = 96;  // the square, its tick and the gap to the text are scaled to it
  bool checked = false;
  bool enabled = true;
  bool hot = false;
  bool focused = false;
  bool rightToLeft = false;
};
void PaintFlatCheckBox(HDC dc, const RECT& area, const CheckBoxLook& look);

}  // namespace kelvora::platform::win32::forms
