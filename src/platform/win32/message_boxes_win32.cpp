/*
 * Shows a message box through Win32, handing the request's flags over and the system's button id
 * back unchanged.
 */
#include "platform/win32/message_boxes_win32.h"

#include <windows.h>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

// Flags and ids cross to the system untranslated, so the portable constants must equal the Win32
// ones; a difference stops the build here.
static_assert(mb::kOk == MB_OK && mb::kYesNo == MB_YESNO && mb::kIconError == MB_ICONERROR &&
              mb::kIconQuestion == MB_ICONQUESTION && mb::kIconWarning == MB_ICONWARNING &&
              mb::kIconInformation == MB_ICONINFORMATION && mb::kTaskModal == MB_TASKMODAL &&
              mb::kRight == MB_RIGHT && mb::kRtlReading == MB_RTLREADING);
static_assert(kIdOk == IDOK && kIdYes == IDYES && kIdNo == IDNO);

int Win32MessageBoxes::Show(const MessageBoxRequest& request) {
  const std::wstring text = Wide(request.text);
  const std::wstring caption = Wide(request.caption);
  // Only MessageBoxExW takes a language for the button texts; without one the system chooses.
  if (request.languageId) {
    return MessageBoxExW(ToHwnd(request.owner), text.c_str(), caption.c_str(), request.flags,
                         *request.languageId);
  }
  return MessageBoxW(ToHwnd(request.owner), text.c_str(), caption.c_str(), request.flags);
}

}  // namespace kelvora::platform::win32
