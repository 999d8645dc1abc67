#pragma once

#include <string>

namespace kelvora::install {

// The product's entry among the system's installed programs, under HKEY_LOCAL_MACHINE: the
// installation writes it, the wizard reads it to find a previous installation.
inline std::u16string UninstallKeyPath(const std::u16string& appName) {
  return u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + appName;
}

inline constexpr char16_t kUninstallStringValue[] = u"UninstallString";

}  // namespace kelvora::install
