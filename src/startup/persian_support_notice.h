#pragma once

#include "platform/message_boxes.h"
#include "platform/window_handle.h"
#include "startup/startup_dialogs.h"

namespace kelvora::startup {

// Tells the user that Windows' Persian support is missing, as a plain message box owned by
// the application window, until the pictured dialog takes its place. OK ends it.
class PersianSupportNotice final : public PersianSupportDialog {
 public:
  PersianSupportNotice(platform::MessageBoxes& boxes, platform::WindowHandle owner)
      : boxes_(boxes), owner_(owner) {}
  bool Show() override;

 private:
  platform::MessageBoxes& boxes_;
  platform::WindowHandle owner_;
};

}  // namespace kelvora::startup
