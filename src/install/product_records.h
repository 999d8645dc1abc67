#pragma once

#include "install/installation.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace kelvora::install {

// What the installed product and the system are told about it, in this order: the product's
// "Config.INI" in the installation folder (where its links are, the interface language), its
// entry among the system's installed programs, and the installation folder under the maker's
// key. A value or key that cannot be written raises OsError with the system's text, and
// nothing after it is written; every key and the INI writer are released on every path.
void WriteProductRecords(const InstallationRequest& request, platform::Shell& shell,
                         platform::IniFiles& iniFiles, platform::Registry& registry);

}  // namespace kelvora::install
