#pragma once

#include <string>

#include "platform/message_boxes.h"

namespace kelvora::wizard {

// The wizard's messages in the chosen language, modal to the wizard window.
platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang);
platform::MessageBoxRequest NotCompletedQuestion(platform::WindowHandle wizard,
                                                 const std::u16string& setupLang);

}  // namespace kelvora::wizard
