#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// The font a control designed at 96 DPI is lettered in at `dpi`: the same Tahoma at its point
// size (its pixel height scaled, as platform/gui_scaling.h scales it), unless its letters
// would then take more room than the design gave them: the controls grow by exactly dpi/96, but
// a font's drawn width and line height do not grow in proportion with its size (hinting, and
// bitmaps made for the small sizes). Then it is one pixel smaller at a time, until its letters
// drawn (a line of Latin and one of Persian letters, together) are no wider and its lines no
// taller than at 96 DPI scaled.
platform::gui::Font FontForDpi(const platform::gui::Font& design, UINT dpi);

// The font a label is lettered in with `text` in an area of `room`: `atDpi` (the FontForDpi of
// its design font), unless the text, which fits the label at 96 DPI, would not fit in it (one
// text may grow more than the letters the font is chosen by); then one pixel smaller at a time
// until it fits, never smaller than at 96. A text that does not fit at 96 either keeps `atDpi`.
platform::gui::Font LabelFontFor(const platform::gui::ControlSpec& design,
                                 const platform::gui::Font& atDpi, const std::wstring& text,
                                 bool rightToLeft, SIZE room);

// The fonts of one form: one Tahoma HFONT per distinct Font, made on first use and deleted
// with the cache, after the windows that used it are gone.
class FontCache {
 public:
  // The font for a control designed in `design` at `dpi` (FontForDpi), and its description.
  HFONT Get(const platform::gui::Font& design, UINT dpi);
  platform::gui::Font Chosen(const platform::gui::Font& design, UINT dpi);
  // Exactly `font`.
  HFONT Exact(const platform::gui::Font& font);

 private:
  struct Choice {
    platform::gui::Font design;
    UINT dpi;
    platform::gui::Font font;
  };
  std::vector<Choice> chosen_;
  std::vector<std::pair<platform::gui::Font, UniqueFont>> fonts_;
};

}  // namespace kelvora::platform::win32::forms
