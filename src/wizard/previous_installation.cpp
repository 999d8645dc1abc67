#include "wizard/previous_installation.h"

#include <memory>

#include "install/uninstall_entry.h"
#include "lib/path_text.h"

namespace kelvora::wizard {

// The entry's folder is read twice, as the welcome page's rule always has: once for the
// message, once for the executable. Each view of the registry is asked, the program's own
// first: on 64-bit Windows the product installed by setup of the other width is registered in
// the other width's view, and it is the same product.
PreviousInstallation FindPreviousInstallation(platform::Registry& registry,
                                              const platform::FileSystem& files,
                                              const std::u16string& appName,
                                              const std::u16string& linkExe) {
  PreviousInstallation previous;
  for (const platform::RegistryView view : registry.Views()) {
    const std::unique_ptr<platform::RegistryKey> key =
        registry.OpenLocalMachineKeyIn(view, install::UninstallKeyPath(appName));
    if (!key) continue;
    const std::u16string folder =
        lib::ExtractFilePath(key->ReadString(install::kUninstallStringValue));
    previous.folderExists = previous.folderExists || files.DirectoryExists(folder);
    const std::u16string productFolder =
        lib::ExtractFilePath(key->ReadString(install::kUninstallStringValue));
    previous.blocks = previous.blocks || files.FileExists(productFolder + linkExe);
  }
  return previous;
}

}  // namespace kelvora::wizard
