#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_file.h"
#include "startup/setup_state.h"

namespace kelvora::startup {

inline constexpr char16_t kSetupIniName[] = u"Setup.ini";
inline constexpr std::size_t kMaxIniValueLength = 2047;

// An INI integer: decimal with an optional sign, or hexadecimal after "0x", "0X" or "$"
// (up to 32 bits, taken as the two's-complement bit pattern). Nothing else is a number.
std::optional<std::int32_t> ParseIniInteger(std::u16string_view text);

// Reads AppName, LinkExe, ReqFreeSpace and LinkName, in this order, from the "Setup" section
// of SetupDir + "Setup.ini". Missing file or keys give the defaults; LinkName defaults to the
// AppName just read, but only when its key is absent.
void ReadSetupConfig(platform::IniFiles& iniFiles, SetupState& state);

// Usable when AppName and LinkExe are not empty and ReqFreeSpace is not 0.
bool IsSetupConfigUsable(const SetupState& state);

}  // namespace kelvora::startup
