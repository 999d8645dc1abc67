#include "wizard/previous_installation.h"

#include <memory>

#include "install/uninstall_entry.h"
#include "lib/path_text.h"

namespace kelvora::wizard {

// The entry's folder is read twice, as the welcome page's rule always has: once for the
// message, once for the executable.
PreviousInstallation FindPreviousInstallation(platform::Registry& registry,
                                              const platform::FileSystem& files,
                                              const std::u16string& appName,
                                              const std::u16string& linkExe) {
  const std::unique_ptr<platform::RegistryKey> key =
      registry.OpenLocalMachineKey(install::UninstallKeyPath(appName));
  if (!key) return {};
  PreviousInstallation previous;
  const std::u16string folder =
      lib::ExtractFilePath(key->ReadString(install::kUninstallStringValue));
  previous.folderExists = files.DirectoryExists(folder);
  const std::u16string productFolder =
      lib::ExtractFilePath(key->ReadString(install::kUninstallStringValue));
  previous.blocks = files.FileExists(productFolder + linkExe);
  return previous;
}

}  // namespace kelvora::wizard
