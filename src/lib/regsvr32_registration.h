#pragma once

#include <string>

#include "lib/server_registration.h"
#include "platform/application.h"
#include "platform/dll_loader.h"
#include "platform/shell_starter.h"

namespace kelvora::lib {

// Registration through the system's tool "regsvr32", run silently with the DLL's full path
// while the GUI thread keeps pumping messages (RunAndWait). The rules are in the .cpp.
class Regsvr32Registration final : public ServerRegistration {
 public:
  Regsvr32Registration(platform::Application& application, platform::ShellStarter& shell,
                       platform::DllLoader& dlls)
      : application_(application), shell_(shell), dlls_(dlls) {}

  bool RegisterServer(const std::u16string& dllPath) override;
  bool UnregisterServer(const std::u16string& dllPath) override;

 private:
  bool Run(const std::u16string& dllPath, const std::u16string& switches);

  platform::Application& application_;
  platform::ShellStarter& shell_;
  platform::DllLoader& dlls_;
};

}  // namespace kelvora::lib
