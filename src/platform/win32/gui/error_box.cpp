/*
 * Turns a handler's exception into text, with a fixed sentence when there is none to read, and
 * blocks in a message box until the user dismisses it.
 */
#include "platform/win32/gui/error_box.h"

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32::forms {

std::u16string HandlerErrorText(const std::exception* error) {
  return error != nullptr ? ErrorText(*error) : u"Unexpected error.";
}

void ShowHandlerError(HWND owner, const std::u16string& title, const std::exception* error) {
  const std::u16string text = HandlerErrorText(error);
  MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace kelvora::platform::win32::forms
