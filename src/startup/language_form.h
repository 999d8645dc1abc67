#pragma once

#include "platform/application.h"
#include "platform/gui.h"
#include "startup/startup_dialogs.h"

namespace kelvora::startup {

// Control ids of the language dialog.
enum LanguageFormControl : int {
  kPersianPromptLab = 1,
  kEnglishPromptLab = 2,
  kLangRG = 3,
  kLangExitBtn = 4,
  kLangOKBtn = 5,
};

// The language dialog: Persian and English at once, since no language is chosen yet.
platform::gui::FormSpec LanguageFormSpec();

// Shows the language dialog modally, once, and tells how it ended and which item was chosen.
class LanguageFormStep final : public LanguageDialog {
 public:
  explicit LanguageFormStep(platform::Application& application) : application_(application) {}
  LanguageChoice Show() override;

 private:
  platform::Application& application_;
};

}  // namespace kelvora::startup
