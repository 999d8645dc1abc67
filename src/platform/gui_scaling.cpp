/*
 * Converts 96-DPI form measurements to pixels; ScaleControl passes its rectangle, font and margins
 * to the other functions, and all rounding ends up in ScaleLength.
 */
#include "platform/gui_scaling.h"

#include <cstdint>

namespace kelvora::platform::gui {

int ScaleLength(int designPixels, int dpi) {
  const std::int64_t product = static_cast<std::int64_t>(designPixels) * dpi;
  const std::int64_t half = kDesignDpi / 2;
  // Division truncates toward zero, so negatives are rounded by magnitude: -11 at 144 DPI is -1584
  // / 96 = -16.5 and gives -17.
  const std::int64_t rounded =
      product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
  return static_cast<int>(rounded);
}

Rect ScaleRect(const Rect& design, int dpi) {
  const int left = ScaleLength(design.left, dpi);
  const int top = ScaleLength(design.top, dpi);
  // At 144 DPI, left 1 and width 1 give edges 2 and 3; scaling the width alone would give 2 and
  // overlap a neighbour starting at 3.
  const int right = ScaleLength(design.left + design.width, dpi);
  const int bottom = ScaleLength(design.top + design.height, dpi);
  return {left, top, right - left, bottom - top};
}

Margins ScaleMargins(const Margins& design, int dpi) {
  return {ScaleLength(design.left, dpi), ScaleLength(design.top, dpi),
          ScaleLength(design.right, dpi), ScaleLength(design.bottom, dpi)};
}

Font ScaleFont(const Font& design, int dpi) {
  Font scaled = design;
  scaled.height = ScaleLength(design.height, dpi);
  return scaled;
}

ControlSpec ScaleControl(const ControlSpec& design, int dpi) {
  // Pass only the 96-DPI spec: scaling a result again would multiply its lengths twice.
  ControlSpec scaled = design;
  scaled.rect = ScaleRect(design.rect, dpi);
  scaled.font = ScaleFont(design.font, dpi);
  scaled.margins = ScaleMargins(design.margins, dpi);
  return scaled;
}

}  // namespace kelvora::platform::gui
