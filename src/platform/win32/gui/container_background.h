#pragma once

#include <windows.h>

#include <optional>

#include "platform/gui.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// What a container (the form or a panel) paints behind its children: a plain colour, a
// vertical gradient with a one-pixel border, or a colour with a raised bevel.
class ContainerBackground {
 public:
  static ContainerBackground Plain(platform::gui::Color color);
  static ContainerBackground Gradient(platform::gui::Color top, platform::gui::Color bottom,
                                      std::optional<platform::gui::Color> border);
  static ContainerBackground RaisedBevel(platform::gui::Color color);

  void Paint(HDC dc, const RECT& client) const;

  // The brush a child control fills its background with (WM_CTLCOLOR*), lined up with this
  // background: `origin` is the child's client origin in the container, and the brush
  // origin of the child's `dc` is set to match.
  HBRUSH BrushFor(HDC dc, POINT origin, SIZE containerSize);

 private:
  enum class Style { kPlain, kGradient, kRaisedBevel };
  ContainerBackground(Style style, platform::gui::Color top, platform::gui::Color bottom,
                      std::optional<platform::gui::Color> border)
      : style_(style), top_(top), bottom_(bottom), border_(border) {}

  HBRUSH PlainBrush();
  HBRUSH PatternBrush(SIZE containerSize);

  Style style_;
  platform::gui::Color top_;
  platform::gui::Color bottom_;
  std::optional<platform::gui::Color> border_;
  UniqueBrush plain_;
  UniqueBitmap patternImage_;
  UniqueBrush pattern_;
  SIZE patternSize_ = {};
};

}  // namespace kelvora::platform::win32::forms
