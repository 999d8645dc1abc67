#pragma once

#include <memory>
#include <string>

#include "install/installation.h"
#include "install/installed_files.h"
#include "lib/event_log.h"
#include "lib/server_registration.h"
#include "platform/archive.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sleeper.h"
#include "platform/text_files.h"

namespace kelvora::install {

// What the installation reaches outside itself.
struct InstallationServices {
  platform::ArchiveFactory& archives;
  platform::MessageBoxes& boxes;
  platform::TextFiles& textFiles;
  platform::FileSystem& files;
  platform::Sleeper& sleeper;
  platform::Clock& clock;        // spaces out the message pumps while archives unpack
  platform::Calendar& calendar;  // the installation's date in the uninstall entry
  platform::Shell& shell;
  platform::IniFiles& iniFiles;
  platform::Registry& registry;
  lib::ServerRegistration& registration;
  std::string archivePassword;  // one password for every archive; never shown or logged
  std::u16string sponsorHost;   // the product's web site, named in the uninstall entry
  lib::EventLog& log = lib::EventLog::Nowhere();
};

// The whole installation, run within the press of Next that accepted the folder: the capture
// components, the three archives, the servers' registration, the two copies, the links, the
// product's records, the finish page and the installed-files list, in that order.
class InstallationSequence final : public Installation {
 public:
  explicit InstallationSequence(InstallationServices services) : s_(std::move(services)) {}

  InstallationOutcome Run(const InstallationRequest& request, InstallationView& view,
                          std::unique_ptr<InstalledFiles>& installedFiles) override;

 private:
  InstallationServices s_;
};

}  // namespace kelvora::install
