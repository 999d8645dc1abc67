#pragma once

#include <string>

namespace kelvora::install {

// The system's list of installed programs, under HKEY_LOCAL_MACHINE: one key per product.
inline constexpr char16_t kUninstallKeysPath[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The product's entry among the system's installed programs, under HKEY_LOCAL_MACHINE: the
// installation writes it, the wizard reads it to find a previous installation.
inline std::u16string UninstallKeyPath(const std::u16string& appName) {
  return std::u16string(kUninstallKeysPath) + u"\\" + appName;
}

// The maker's key under HKEY_LOCAL_MACHINE\Software: one value per product of the maker, named
// after the product, holding its installation folder.
inline constexpr char16_t kMakerKeyParent[] = u"Software";
inline constexpr char16_t kMakerKeyName[] = u"Marvestel";
inline constexpr char16_t kMakerKeyPath[] = u"Software\\Marvestel";

// The product's uninstaller in the installation folder: the uninstall entry names it and the
// program group links to it.
inline constexpr char16_t kUninstallerName[] = u"UnInst.exe";

// The entry's values, in the order they are written. Strings:
inline constexpr char16_t kDisplayNameValue[] = u"DisplayName";
inline constexpr char16_t kUninstallStringValue[] = u"UninstallString";
inline constexpr char16_t kDisplayIconValue[] = u"DisplayIcon";
// What deployment tools and the system's list show of the product (strings, but for the three
// numbers EstimatedSize, NoModify and NoRepair):
inline constexpr char16_t kDisplayVersionValue[] = u"DisplayVersion";
inline constexpr char16_t kPublisherValue[] = u"Publisher";
inline constexpr char16_t kInstallLocationValue[] = u"InstallLocation";
inline constexpr char16_t kInstallDateValue[] = u"InstallDate";
inline constexpr char16_t kEstimatedSizeValue[] = u"EstimatedSize";
inline constexpr char16_t kNoModifyValue[] = u"NoModify";
inline constexpr char16_t kNoRepairValue[] = u"NoRepair";
inline constexpr char16_t kQuietUninstallStringValue[] = u"QuietUninstallString";
inline constexpr char16_t kUrlInfoAboutValue[] = u"URLInfoAbout";

// The uninstaller's switch that removes the product without asking or showing a box.
inline constexpr char16_t kSilentSwitch[] = u"/SILENT";

}  // namespace kelvora::install
