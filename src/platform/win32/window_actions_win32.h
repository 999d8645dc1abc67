/*
 * Holds no window itself; InstanceGuard passes in the handle that an admitted copy left in the
 * shared record.
 */
#pragma once

#include "platform/window_actions.h"

namespace kelvora::platform::win32 {

class Win32WindowActions final : public WindowActions {
 public:
  bool IsMinimized(WindowHandle window) const override;
  void Restore(WindowHandle window) override;
  void BringToForeground(WindowHandle window) override;
};

}  // namespace kelvora::platform::win32
