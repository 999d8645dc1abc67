/*
 * Draws label texts, sunken edges and flat check boxes with GDI into a device context and
 * rectangle the caller gives. All state comes in with the look argument, and nothing is kept
 * between calls. Backgrounds are not painted here: text is drawn transparently over what is
 * already there.
 */
#include "platform/win32/gui/painting.h"

#include "platform/gui_scaling.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::HAlign;

// Left is the default and turns to the right for right-to-left text. An explicit right or centre
// is not mirrored.
UINT AlignmentFormat(HAlign align, bool rightToLeft) {
  switch (align) {
    case HAlign::kCenter:
      return DT_CENTER;
    case HAlign::kRight:
      return DT_RIGHT;
    case HAlign::kLeft:
      break;
  }
  return rightToLeft ? DT_RIGHT : DT_LEFT;
}

int Height(const RECT& r) { return r.bottom - r.top; }

// Disabled text looks engraved: a highlight one pixel down and right, the shadow on top.
void DrawEngravedText(HDC dc, const std::wstring& text, RECT box, UINT format) {
  RECT lower = box;
  OffsetRect(&lower, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &lower, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

// At 96 DPI.
constexpr int kCheckSquare = 13;
constexpr int kCheckGap = 4;

int Scaled(int designPixels, UINT dpi) {
  return platform::gui::ScaleLength(designPixels, static_cast<int>(dpi));
}

// The disabled look goes before the hot one, so a disabled box does not light up under the mouse.
void PaintCheckSquare(HDC dc, const RECT& square, const CheckBoxLook& look) {
  const COLORREF fill = !look.enabled ? GetSysColor(COLOR_BTNFACE)
                        : look.hot    ? RGB(0xE8, 0xF0, 0xFB)
                                      : GetSysColor(COLOR_WINDOW);
  const COLORREF frame =
      look.hot && look.enabled ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
  const UniqueBrush fillBrush(CreateSolidBrush(fill));
  FillRect(dc, &square, fillBrush.Get());
  const UniqueBrush frameBrush(CreateSolidBrush(frame));
  FrameRect(dc, &square, frameBrush.Get());
  if (!look.checked) return;

  // The tick: two pixels thick at 96 DPI, from the left middle down to the bottom third, then
  // up; thicker and longer at higher DPIs.
  const UniquePen pen(
      CreatePen(PS_SOLID, 1, look.enabled ? look.color : GetSysColor(COLOR_GRAYTEXT)));
  const SelectedObject selected(dc, pen.Get());
  const UINT dpi = look.dpi;
  // The pen stays one pixel wide, and thickness comes from repeating the line one pixel lower. At
  // 96 DPI, a square at 10,10 gets a line from 13,15 through 15,17 to 20,12, then a second one
  // below it.
  for (int thickness = 0; thickness < Scaled(2, dpi); ++thickness) {
    const int x = square.left;
    const int y = square.top + thickness;
    const POINT tick[3] = {{x + Scaled(3, dpi), y + Scaled(5, dpi)},
                           {x + Scaled(5, dpi), y + Scaled(7, dpi)},
                           {x + Scaled(10, dpi), y + Scaled(2, dpi)}};
    Polyline(dc, tick, 3);
  }
}

}  // namespace

void PaintLabelText(HDC dc, const RECT& area, const LabelLook& look) {
  if (look.text.empty()) return;
  const SelectedObject font(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
  const UINT format = DT_NOPREFIX | DT_EXPANDTABS | (look.wordWrap ? DT_WORDBREAK : 0) |
                      AlignmentFormat(look.align, look.rightToLeft) |
                      (look.rightToLeft ? DT_RTLREADING : 0) | (look.unclipped ? DT_NOCLIP : 0);
  RECT box = area;
  if (look.verticalCenter) {
    // DT_VCENTER works only for single lines, so the text is measured first, without drawing, and
    // the box is shifted. In an area 40 high, a text of 16 moves down by 12; a text taller than
    // the area moves up, spilling over equally at both ends.
    RECT measured = area;
    DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &measured,
              format | DT_CALCRECT);
    OffsetRect(&box, 0, (Height(area) - Height(measured)) / 2);
  }
  if (!look.enabled) {
    DrawEngravedText(dc, look.text, box, format);
    return;
  }
  SetTextColor(dc, look.color);
  DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &box, format);
}

void PaintLoweredBox(HDC dc, const RECT& area) {
  // DrawEdge wants a rectangle it may change, so it gets a copy.
  RECT edge = area;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

void PaintFlatCheckBox(HDC dc, const RECT& area, const CheckBoxLook& look) {
  const int side = Scaled(kCheckSquare, look.dpi);
  const int gap = Scaled(kCheckGap, look.dpi);
  const int top = area.top + (Height(area) - side) / 2;
  const int left = look.rightToLeft ? area.right - side : area.left;
  PaintCheckSquare(dc, RECT{left, top, left + side, top + side}, look);

  // The text gets what the square and the gap leave. At 96 DPI that starts 13 + 4 = 17 pixels in
  // from the square's side.
  RECT text = area;
  if (look.rightToLeft) {
    text.right -= side + gap;
  } else {
    text.left += side + gap;
  }
  const SelectedObject font(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.enabled ? look.color : GetSysColor(COLOR_GRAYTEXT));
  // Without DT_NOPREFIX, an ampersand underlines the letter after it.
  const UINT format =
      DT_SINGLELINE | DT_VCENTER | (look.rightToLeft ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
  DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &text, format);
  if (!look.focused || look.text.empty()) return;

  RECT extent = text;
  DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &extent,
            format | DT_CALCRECT);
  // Only the measured size is used. The position is worked out again to match where the text was
  // aligned and centred.
  const int width = extent.right - extent.left;
  const int height = Height(extent);
  RECT focus = {look.rightToLeft ? text.right - width : text.left,
                text.top + (Height(text) - height) / 2, 0, 0};
  focus.right = focus.left + width;
  focus.bottom = focus.top + height;
  InflateRect(&focus, 1, 0);
  // The focus rectangle is drawn by XOR, so drawing it a second time in the same place would erase
  // it.
  DrawFocusRect(dc, &focus);
}

}  // namespace kelvora::platform::win32::forms
