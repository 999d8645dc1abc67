#pragma once

// The boxes setup.exe shows when a start-up check fails, as the end-to-end tests expect them.
#include <windows.h>

#include <string>

#include "build_settings.h"
#include "driver/driver.h"

namespace kelvora::e2e {

// A box setup.exe shows on a failed check: the error icon and OK alone.
inline MessageBoxInfo ErrorBox(std::wstring caption, std::wstring text, bool rightToLeft = false) {
  return {.caption = std::move(caption),
          .text = std::move(text),
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = rightToLeft};
}

// The requirements box: lines separated by LF CR, unlike the other boxes; the address is the
// build's setting.
inline MessageBoxInfo RequirementsBox() {
  const std::u16string email(build::kSupportEmail);
  return ErrorBox(L"Error",
                  L"The minimum system requirement is not available:\n\r\n\r"
                  L"OS: Windows 2000 or Windows XP.\n\r"
                  L"Graphics: Minimum of 800x600 resolution.\n\r"
                  L"System Components: Tahoma font should be installed.\n\r\n\r"
                  L"For more information consult with: " +
                      std::wstring(email.begin(), email.end()) +
                      L"\n\r\n\rTerminating application...");
}

}  // namespace kelvora::e2e
