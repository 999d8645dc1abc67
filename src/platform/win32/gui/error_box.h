#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace kelvora::platform::win32::forms {

// Tells the user about an error a handler raised: an error box owned by `owner`, captioned
// with the application's title. `error` is null for an error that is not a std::exception.
void ShowHandlerError(HWND owner, const std::u16string& title, const std::exception* error);

// The text of that box.
std::u16string HandlerErrorText(const std::exception* error);

}  // namespace kelvora::platform::win32::forms
