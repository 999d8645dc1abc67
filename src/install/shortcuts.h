#pragma once

#include "install/installation.h"
#include "install/installed_files.h"
#include "lib/event_log.h"
#include "platform/file_system.h"
#include "platform/shell.h"

namespace kelvora::install {

// The links the user asked for on the options page. With the desktop box ticked: a link to the
// product on the all-users desktop, named after LinkName. With the program-group box ticked:
// the group programs\Marvestel\<AppName> in the user's start menu (the all-users one when the
// request says so), with the product's link, the uninstaller's and the help's. Links whose folder
// is missing or not writable are simply not written; every link and group folder is added to the
// installed-files list all the same. Raises OsError when the shell cannot create a link object.
// Each link goes to the log with whether its file is there afterwards.
void CreateShortcuts(const InstallationRequest& request, platform::Shell& shell,
                     platform::FileSystem& files, InstalledFiles& installedFiles,
                     lib::EventLog& log = lib::EventLog::Nowhere());

}  // namespace kelvora::install
