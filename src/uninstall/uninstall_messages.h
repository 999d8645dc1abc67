#pragma once

#include <string>

#include "lib/interface_language.h"
#include "platform/message_boxes.h"
#include "uninstall/removal_summary.h"

namespace kelvora::uninstall {

// The uninstaller's boxes in the product's language: English left to right, Persian
// right-aligned and read right to left, each with its language id.

// Whether to remove the product: Yes or No.
platform::MessageBoxRequest ConfirmMessage(platform::WindowHandle owner, lib::Language language,
                                           const std::u16string& productName);
// Another copy of the uninstaller is running.
platform::MessageBoxRequest AlreadyRunningMessage(platform::WindowHandle owner,
                                                  lib::Language language);
// A program of the product is running.
platform::MessageBoxRequest ProductRunningMessage(platform::WindowHandle owner,
                                                  lib::Language language);
// The account is not an administrator, or the program runs without elevation.
platform::MessageBoxRequest LimitedAccountMessage(platform::WindowHandle owner,
                                                  lib::Language language);
// The installed-files list is missing, unreadable, damaged throughout or empty.
platform::MessageBoxRequest ListMissingMessage(platform::WindowHandle owner,
                                               lib::Language language);
// What was removed and what was left, and why.
platform::MessageBoxRequest FinalMessage(platform::WindowHandle owner, lib::Language language,
                                         const std::u16string& productName,
                                         const RemovalSummary& summary);

// The caption of every box and the progress window's title.
std::u16string UninstallerTitle(lib::Language language);

}  // namespace kelvora::uninstall
