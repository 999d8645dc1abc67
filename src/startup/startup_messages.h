#pragma once

#include <string>
#include <string_view>

#include "platform/message_boxes.h"

namespace kelvora::startup {

// The fixed-word messages of start-up, shown before any language is chosen and owned by the
// application window.
platform::MessageBoxRequest PayloadMessage(platform::WindowHandle owner);
platform::MessageBoxRequest RunningProductMessage(platform::WindowHandle owner);
platform::MessageBoxRequest RequirementsMessage(platform::WindowHandle owner,
                                                std::u16string_view supportEmail);
platform::MessageBoxRequest ConfigurationMessage(platform::WindowHandle owner);
// The task-modal box of an error that escaped start-up.
platform::MessageBoxRequest ApplicationErrorMessage(std::u16string_view errorText);

}  // namespace kelvora::startup
