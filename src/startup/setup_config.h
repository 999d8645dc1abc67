#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/setup_state.h"
#include "platform/ini_file.h"

namespace kelvora::startup {

inline constexpr char16_t kSetupIniName[] = u"Setup.ini";
inline constexpr std::size_t kMaxIniValueLength = 2047;

// Reads AppName, LinkExe, ReqFreeSpace, LinkName, Version and Publisher, in this order, from the
// "Setup" section of SetupDir + "Setup.ini". Missing file or keys give the defaults; LinkName
// defaults to the AppName just read, but only when its key is absent. Version and Publisher
// (empty when absent) only describe the product in its uninstall entry.
void ReadSetupConfig(platform::IniFiles& iniFiles, lib::SetupState& state);

// Usable when AppName and LinkExe are not empty and ReqFreeSpace is not 0.
bool IsSetupConfigUsable(const lib::SetupState& state);

}  // namespace kelvora::startup
