#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/gui.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

COLORREF ToColorRef(platform::gui::Color color);

// Solid brushes of one form. System colours use the system's own brushes (never deleted);
// any other colour gets one brush of its own, deleted with the cache.
class BrushCache {
 public:
  HBRUSH Solid(platform::gui::Color color);

 private:
  std::vector<std::pair<COLORREF, UniqueBrush>> brushes_;
};

}  // namespace kelvora::platform::win32::forms
