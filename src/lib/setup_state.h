#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/interface_language.h"

namespace kelvora::lib {

// The process-wide setup state: fixed during start-up, only read afterwards.
struct SetupState {
  std::u16string SetupDir;            // the payload folder, always ending in a backslash
  std::optional<Language> SetupLang;  // set once the language dialog confirmed a choice
  std::u16string AppName;
  std::u16string LinkName;
  std::u16string LinkExe;
  std::int32_t ReqFreeSpace = 0;  // megabytes
  // For the uninstall entry only: empty when Setup.ini gives none.
  std::u16string DisplayVersion;
  std::u16string Publisher;
  bool AbortSetup = false;  // only ever set, never cleared
};

}  // namespace kelvora::lib
