#pragma once

#include "platform/application.h"
#include "platform/gui.h"
#include "startup/startup_dialogs.h"

namespace kelvora::startup {

// Control ids of the missing-Persian-support dialog.
enum PersianSupportFormControl : int {
  kTextImg = 1,
  kIconImg = 2,
  kFarExitBtn = 3,
};

// The missing-Persian-support dialog. All its words are pictures, so that they read the same
// on a Windows that cannot show Persian text.
platform::gui::FormSpec PersianSupportFormSpec();

class PersianSupportFormStep final : public PersianSupportDialog {
 public:
  explicit PersianSupportFormStep(platform::Application& application) : application_(application) {}
  bool Show() override;

 private:
  platform::Application& application_;
};

}  // namespace kelvora::startup
