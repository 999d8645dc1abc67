#pragma once

#include "lib/setup_outcome.h"
#include "lib/setup_state.h"

namespace kelvora::startup {

// How the language dialog ended.
struct LanguageChoice {
  bool confirmed = false;  // ended with OK
  int itemIndex = 0;       // 0 Persian, 1 English
};

// The two modal dialogs of start-up. Each creates its dialog, shows it once and releases it
// on every path.
class LanguageDialog {
 public:
  virtual ~LanguageDialog() = default;
  virtual LanguageChoice Show() = 0;
};

class PersianSupportDialog {
 public:
  virtual ~PersianSupportDialog() = default;
  // True when the dialog ended with OK.
  virtual bool Show() = 0;
};

// The wizard window: created as the application's main form once start-up succeeded; Run
// returns when the application is told to end, with how the run ended (which only an
// unattended run reports).
class Wizard {
 public:
  virtual ~Wizard() = default;
  virtual void CreateMainForm(const lib::SetupState& state) = 0;
  virtual lib::SetupOutcome Run() = 0;
};

}  // namespace kelvora::startup
