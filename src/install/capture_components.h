#pragma once

#include <string>

#include "install/installation.h"
#include "lib/event_log.h"
#include "lib/interface_language.h"
#include "lib/server_registration.h"
#include "platform/file_system.h"
#include "platform/message_boxes.h"
#include "platform/sleeper.h"

namespace kelvora::install {

struct CaptureComponentServices {
  platform::FileSystem& files;
  platform::MessageBoxes& boxes;
  platform::Sleeper& sleeper;
  lib::ServerRegistration& registration;
  InstallationView& view;                         // pumps, owns the boxes, asks for the end
  lib::EventLog& log = lib::EventLog::Nowhere();  // each step on a file and its result
};

// The shared capture components in the system folder: seven DLLs of which "WCaptureX.dll"
// and "WMonitorX.dll" are COM servers. Another installed version of the product may have left
// older copies; they are replaced by the copies "CompMod.pak" brings.
class CaptureComponents {
 public:
  // systemDir ends in a backslash.
  CaptureComponents(CaptureComponentServices services, std::u16string systemDir,
                    lib::Language language);

  // Before the extraction: unregisters and deletes the old copies. When a server survives, its
  // files are left for the system to delete at the next restart, the user is told to restart
  // and run setup again, termination is requested and the answer is false.
  bool RefreshCaptureComponents();
  // After the extraction: registers both servers, which must succeed (otherwise the failure
  // box, termination and false), then "msjtes40.dll", whose outcome does not matter.
  bool RegisterCaptureComponents();

 private:
  std::u16string InSystemFolder(const char16_t* name) const;
  bool ServersPresent() const;
  void UnregisterServers();
  void Unregister(const char16_t* name);
  bool Register(const char16_t* name);
  void Delete(const char16_t* name);
  void MarkForRestart(const char16_t* name);

  CaptureComponentServices s_;
  std::u16string systemDir_;
  lib::Language language_;
};

// The box of the restart fallback: "Info" in both languages, the Persian text right-aligned
// but read in the default order.
platform::MessageBoxRequest RestartFallbackMessage(platform::WindowHandle owner,
                                                   lib::Language language);
// The box of a failed registration: English in both languages, without a language id.
platform::MessageBoxRequest RegistrationFailureMessage(platform::WindowHandle owner);

}  // namespace kelvora::install
