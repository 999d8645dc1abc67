#include "platform/win32/gui/fonts.h"

#include "platform/win32/last_error.h"

namespace kelvora::platform::win32::forms {
namespace {

UniqueFont CreateTahoma(const platform::gui::Font& font) {
  // Exactly the height, weight and character set asked for: no scaling to the screen's DPI.
  UniqueFont handle(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                L"Tahoma"));
  if (!handle) RaiseLastOsError();
  return handle;
}

}  // namespace

HFONT FontCache::Get(const platform::gui::Font& font) {
  for (const auto& [known, handle] : fonts_) {
    if (known == font) return handle.Get();
  }
  fonts_.emplace_back(font, CreateTahoma(font));
  return fonts_.back().second.Get();
}

}  // namespace kelvora::platform::win32::forms
