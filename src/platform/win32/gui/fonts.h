#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/gui.h"
#include "platform/win32/gdi_handles.h"

namespace kelvora::platform::win32::forms {

// The fonts of one form: one Tahoma HFONT per distinct Font, made on first use and deleted
// with the cache, after the windows that used it are gone.
class FontCache {
 public:
  HFONT Get(const platform::gui::Font& font);

 private:
  std::vector<std::pair<platform::gui::Font, UniqueFont>> fonts_;
};

}  // namespace kelvora::platform::win32::forms
