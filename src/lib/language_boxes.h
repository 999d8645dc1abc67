#pragma once

#include <string>

#include "lib/interface_language.h"
#include "platform/message_boxes.h"

namespace kelvora::lib {

// An error box with an OK button in the chosen language, modal to the wizard window: the
// English text captioned "Error", or the Persian one captioned "خطا", right-aligned and read
// right to left; each with its language id.
platform::MessageBoxRequest ErrorBox(platform::WindowHandle wizard, Language language,
                                     std::u16string english, std::u16string persian);

}  // namespace kelvora::lib
