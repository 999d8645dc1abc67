/*
 * Paints a container's background and hands its child controls brushes that continue it. A plain
 * or bevelled container gives a solid brush; a gradient is painted by the same Paint into a bitmap
 * of the container's size, which becomes a pattern brush shifted to the child's position. Brushes
 * are made on first use and stay owned by the object, so callers must not delete them.
 */
#include "platform/win32/gui/container_background.h"

#include "platform/win32/gui/colors.h"

namespace kelvora::platform::win32::forms {
namespace {

using platform::gui::Color;

// GradientFill takes 16-bit channels, with the 8-bit value in the high byte: 0x80 becomes 0x8000.
COLOR16 Channel(BYTE value) { return static_cast<COLOR16>(value << 8); }

void FillVerticalGradient(HDC dc, const RECT& area, COLORREF top, COLORREF bottom) {
  TRIVERTEX corners[2] = {
      {area.left, area.top, Channel(GetRValue(top)), Channel(GetGValue(top)),
       Channel(GetBValue(top)), 0},
      {area.right, area.bottom, Channel(GetRValue(bottom)), Channel(GetGValue(bottom)),
       Channel(GetBValue(bottom)), 0},
  };
  // Indices into `corners`: the upper left and the lower right vertex.
  GRADIENT_RECT rect = {0, 1};
  GdiGradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}

void FillPlain(HDC dc, const RECT& area, COLORREF color) {
  const UniqueBrush brush(CreateSolidBrush(color));
  FillRect(dc, &area, brush.Get());
}

void Frame(HDC dc, const RECT& area, COLORREF color) {
  const UniqueBrush brush(CreateSolidBrush(color));
  FrameRect(dc, &area, brush.Get());
}

}  // namespace

ContainerBackground ContainerBackground::Plain(Color color) {
  return {Style::kPlain, color, color, std::nullopt};
}

ContainerBackground ContainerBackground::Gradient(Color top, Color bottom,
                                                  std::optional<Color> border) {
  return {Style::kGradient, top, bottom, border};
}

ContainerBackground ContainerBackground::RaisedBevel(Color color) {
  return {Style::kRaisedBevel, color, color, std::nullopt};
}

void ContainerBackground::Paint(HDC dc, const RECT& client) const {
  switch (style_) {
    case Style::kPlain:
      FillPlain(dc, client, ToColorRef(top_));
      break;
    case Style::kGradient:
      FillVerticalGradient(dc, client, ToColorRef(top_), ToColorRef(bottom_));
      if (border_) Frame(dc, client, ToColorRef(*border_));
      break;
    case Style::kRaisedBevel: {
      FillPlain(dc, client, ToColorRef(top_));
      RECT edge = client;
      DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
      break;
    }
  }
}

HBRUSH ContainerBackground::BrushFor(HDC dc, POINT origin, SIZE containerSize) {
  if (style_ != Style::kGradient) {
    // Text drawn with an opaque background then matches the brush around it.
    SetBkColor(dc, ToColorRef(top_));
    return PlainBrush();
  }
  // For a child at (12, 40) the brush origin becomes (-12, -40), so the child's pixel (0, 0) shows
  // the pattern's pixel (12, 40).
  SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
  return PatternBrush(containerSize);
}

HBRUSH ContainerBackground::PlainBrush() {
  if (top_.system) return GetSysColorBrush(static_cast<int>(top_.value));
  if (!plain_) plain_.Reset(CreateSolidBrush(ToColorRef(top_)));
  return plain_.Get();
}

// The whole background painted once into a bitmap, made again when the container's size
// changes.
HBRUSH ContainerBackground::PatternBrush(SIZE containerSize) {
  if (pattern_ && patternSize_.cx == containerSize.cx && patternSize_.cy == containerSize.cy) {
    return pattern_.Get();
  }
  pattern_.Reset();
  const WindowDc screen(nullptr);
  // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  patternImage_.Reset(CreateCompatibleBitmap(screen.Get(), containerSize.cx, containerSize.cy));
  const UniqueMemoryDc dc(CreateCompatibleDC(screen.Get()));
  {
    // The inner scope ends the selection before the brush is made from the bitmap and before `dc`
    // is deleted.
    const SelectedObject selected(dc.Get(), patternImage_.Get());
    Paint(dc.Get(), RECT{0, 0, containerSize.cx, containerSize.cy});
  }
  pattern_.Reset(CreatePatternBrush(patternImage_.Get()));
  patternSize_ = containerSize;
  return pattern_.Get();
}

}  // namespace kelvora::platform::win32::forms
