#pragma once

#include <windows.h>

#include <vector>

#include "platform/gui.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// The fonts of one form: one Tahoma HFONT per distinct Font and DPI, made on first use and
// deleted with the cache, after the windows that used it are gone.
//
// A font designed at 96 DPI is made at `dpi` at its point size (its pixel height scaled, as
// platform/gui_scaling.h scales it), unless its letters would then take more room than the
// design gave them: the controls grow by exactly dpi/96, but a font's drawn width and line
// height do not grow in proportion with its size (hinting, and bitmaps made for the small
// sizes). Then it is made one pixel smaller at a time, until its letters drawn (a line of
// Latin and one of Persian letters, together) are no wider and its lines no taller than at
// 96 DPI scaled, so that the texts that fit their controls at 96 fit them at any scale.
class FontCache {
 public:
  HFONT Get(const platform::gui::Font& design, UINT dpi);

 private:
  struct Entry {
    platform::gui::Font design;
    UINT dpi;
    UniqueFont handle;
  };
  std::vector<Entry> fonts_;
};

}  // namespace kelvora::platform::win32::forms
