#include "install/product_records.h"

#include <memory>
#include <string>

#include "install/uninstall_entry.h"
#include "lib/shell_folders.h"

namespace kelvora::install {
namespace {

namespace csidl = platform::csidl;

// The product reads these back. "Start" names the group under the all-users start menu, and
// the two desktop values name the link after AppName, whatever the links were actually made
// as: the product's own convention, kept as it is.
void WriteConfigIni(const InstallationRequest& request, const platform::Shell& shell,
                    platform::IniFiles& iniFiles) {
  const std::unique_ptr<platform::IniWriter> config =
      iniFiles.OpenForWriting(request.installDir + u"Config.INI");
  config->WriteString(u"ShortCut", u"Start",
                      lib::GetSpecialFolder(shell, csidl::kCommonStartMenu) +
                          u"\\Programs\\Marvestel\\" + request.appName);
  config->WriteString(
      u"ShortCut", u"DeskTop",
      lib::GetSpecialFolder(shell, csidl::kDesktopDirectory) + u"\\" + request.appName + u".lnk");
  config->WriteString(u"ShortCut", u"AUDeskTop",
                      lib::GetSpecialFolder(shell, csidl::kCommonDesktopDirectory) + u"\\" +
                          request.appName + u".lnk");
  config->WriteString(u"UI", u"Lang", request.language == lib::Language::kPersian ? u"P" : u"E");
}

// The product's key below the list of installed programs, created when missing (an existing
// one keeps its other values). The list's own key exists on every system; should it not open,
// the product's key is created by its full path, which makes the keys above it as well, so
// that the entry still lands where the wizard looks for a previous installation. Only a key
// that cannot be created at all is reported.
std::unique_ptr<platform::RegistryKey> CreateUninstallKey(const InstallationRequest& request,
                                                          platform::Registry& registry) {
  const std::unique_ptr<platform::RegistryKey> list =
      registry.OpenLocalMachineKey(kUninstallKeysPath);
  if (list) return list->CreateSubkey(request.appName);
  return registry.CreateLocalMachineKey(UninstallKeyPath(request.appName));
}

void WriteUninstallEntry(const InstallationRequest& request, platform::Registry& registry) {
  const std::unique_ptr<platform::RegistryKey> entry = CreateUninstallKey(request, registry);
  entry->WriteString(kDisplayNameValue, request.appName);
  // Without quotes, as the wizard reads it back to find the folder of an earlier installation.
  entry->WriteString(kUninstallStringValue, request.installDir + kUninstallerName);
  entry->WriteString(kDisplayIconValue, request.installDir + request.linkExe);
}

// One value per product of the maker, named after the product; others are left alone.
void WriteMakerValue(const InstallationRequest& request, platform::Registry& registry) {
  const std::unique_ptr<platform::RegistryKey> maker =
      registry.CreateLocalMachineKey(kMakerKeyPath);
  maker->WriteString(request.appName, request.installDir);
}

}  // namespace

void WriteProductRecords(const InstallationRequest& request, platform::Shell& shell,
                         platform::IniFiles& iniFiles, platform::Registry& registry) {
  WriteConfigIni(request, shell, iniFiles);
  WriteUninstallEntry(request, registry);
  WriteMakerValue(request, registry);
}

}  // namespace kelvora::install
