#pragma once

#include <string>

#include "platform/message_boxes.h"

namespace kelvora::wizard {

// An error box with an OK button in the chosen language, modal to the wizard window: the
// English text captioned "Error", or the Persian one right-aligned, read right to left.
platform::MessageBoxRequest ErrorBox(platform::WindowHandle wizard, const std::u16string& setupLang,
                                     std::u16string english, std::u16string persian);

// The wizard's messages in the chosen language, modal to the wizard window.
platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang);
platform::MessageBoxRequest NotCompletedQuestion(platform::WindowHandle wizard,
                                                 const std::u16string& setupLang);
platform::MessageBoxRequest FolderNotEmptyMessage(platform::WindowHandle wizard,
                                                  const std::u16string& setupLang);
platform::MessageBoxRequest FolderNotCreatedMessage(platform::WindowHandle wizard,
                                                    const std::u16string& setupLang);

}  // namespace kelvora::wizard
