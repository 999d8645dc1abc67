/*
 * Turns the program's colours into GDI colours and brushes, making each brush of a non-system
 * colour once and finding it again by a linear search.
 */
#include "platform/win32/gui/colors.h"

#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {

COLORREF ToColorRef(platform::gui::Color color) {
  return color.system ? GetSysColor(static_cast<int>(color.value)) : color.value;
}

HBRUSH BrushCache::Solid(platform::gui::Color color) {
  // The value is a system colour index here, not an RGB value, so it stays out of the cache.
  if (color.system) return GetSysColorBrush(static_cast<int>(color.value));
  for (const auto& [known, brush] : brushes_) {
    if (known == color.value) return brush.Get();
  }
  UniqueBrush brush(CreateSolidBrush(color.value));
  if (!brush) RaiseLastOsError();
  brushes_.emplace_back(color.value, std::move(brush));
  return brushes_.back().second.Get();
}

}  // namespace kelvora::platform::win32::forms
