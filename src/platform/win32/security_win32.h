/*
 * Answers privilege questions from the caller's access token, read anew on each call.
 */
#pragma once

#include "platform/security.h"

namespace kelvora::platform::win32 {

class Win32Security final : public Security {
 public:
  bool IsAdministrator() const override;
  bool IsLocalSystem() const override;
};

}  // namespace kelvora::platform::win32
