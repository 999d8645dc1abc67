#pragma once

// Forms are designed at 96 dots per inch. On a screen of another density the GUI layer creates
// and lays them out with every length multiplied by dpi / 96, here, in one place: rectangles by
// their edges (so controls that touch or stand apart at 96 still do), margins and font heights
// as lengths. A FormSpec itself always stays in 96-DPI units.
#include "platform/gui.h"

namespace kelvora::platform::gui {

inline constexpr int kDesignDpi = 96;

// A 96-DPI length (or coordinate) in pixels at `dpi`: rounded to the nearest pixel, halves away
// from zero, as the system's MulDiv rounds. At 96 it is the length itself.
int ScaleLength(int designPixels, int dpi);

// Left and top edges scaled, then right and bottom edges; width and height are what lies
// between them.
Rect ScaleRect(const Rect& design, int dpi);
Margins ScaleMargins(const Margins& design, int dpi);
// The same font at the same point size: its pixel height scaled.
Font ScaleFont(const Font& design, int dpi);

// A control's lengths at `dpi` (rectangle, font, margins); everything else unchanged.
ControlSpec ScaleControl(const ControlSpec& design, int dpi);

}  // namespace kelvora::platform::gui
