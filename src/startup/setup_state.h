#pragma once

#include <cstdint>
#include <string>

namespace kelvora::startup {

// The process-wide setup state: fixed during start-up, only read afterwards.
struct SetupState {
  std::u16string SetupDir;   // the payload folder, always ending in a backslash
  std::u16string SetupLang;  // "Persian" or "English" once chosen; empty before
  std::u16string AppName;
  std::u16string LinkName;
  std::u16string LinkExe;
  std::int32_t ReqFreeSpace = 0;  // megabytes
  bool AbortSetup = false;        // only ever set, never cleared
};

inline constexpr char16_t kPersian[] = u"Persian";
inline constexpr char16_t kEnglish[] = u"English";

}  // namespace kelvora::startup
