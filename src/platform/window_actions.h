#pragma once

#include "platform/window_handle.h"

namespace kelvora::platform {

// Actions on a window that may belong to another process. Their results are not reported:
// the system may refuse them and the program goes on all the same.
class WindowActions {
 public:
  virtual ~WindowActions() = default;
  virtual bool IsMinimized(WindowHandle window) const = 0;
  virtual void Restore(WindowHandle window) = 0;
  virtual void BringToForeground(WindowHandle window) = 0;
};

}  // namespace kelvora::platform
