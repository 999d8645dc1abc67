#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace kelvora::wizard {

// A previous installation, as the product's uninstall entry tells of it, in either view of the
// registry on 64-bit Windows: the product is one, whichever width of setup installed it.
struct PreviousInstallation {
  // The folder the entry names still exists: the user is told the product is installed.
  bool folderExists = false;
  // The product's executable is still there: setup goes no further.
  bool blocks = false;
};

PreviousInstallation FindPreviousInstallation(platform::Registry& registry,
                                              const platform::FileSystem& files,
                                              const std::u16string& appName,
                                              const std::u16string& linkExe);

}  // namespace kelvora::wizard
