/*
 * Declares builders that take the owner window and the language and return a filled-in message box
 * request, without displaying anything themselves.
 */
#pragma once

#include <string>

#include "lib/interface_language.h"
#include "platform/message_boxes.h"

namespace kelvora::wizard {

// The wizard's messages in the chosen language, modal to the wizard window.
platform::MessageBoxRequest AlreadyInstalledMessage(platform::WindowHandle wizard,
                                                    lib::Language language);
// Carries Yes and No buttons with a warning icon, so whoever shows it has an answer to act on.
platform::MessageBoxRequest NotCompletedQuestion(platform::WindowHandle wizard,
                                                 lib::Language language);
platform::MessageBoxRequest FolderNotEmptyMessage(platform::WindowHandle wizard,
                                                  lib::Language language);
platform::MessageBoxRequest FolderNotCreatedMessage(platform::WindowHandle wizard,
                                                    lib::Language language);

}  // namespace kelvora::wizard
