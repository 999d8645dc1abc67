#pragma once

#include <string>

#include "lib/server_registration.h"
#include "platform/application.h"
#include "platform/dll_loader.h"
#include "platform/shell.h"
#include "platform/shell_starter.h"

namespace kelvora::lib {

// Registration through the system's tool "regsvr32", started from the system folder (`folders`
// tells where that is) and run silently with the DLL's full path while the GUI thread keeps
// pumping messages (RunAndWait). The rules are in the .cpp.
class Regsvr32Registration final : public ServerRegistration {
 public:
  Regsvr32Registration(platform::Application& application, platform::ShellStarter& shell,
                       platform::DllLoader& dlls, const platform::Shell& folders)
      : application_(application), shell_(shell), dlls_(dlls), folders_(folders) {}

  bool RegisterServer(const std::u16string& dllPath) override;
  bool UnregisterServer(const std::u16string& dllPath) override;

 private:
  // regsvr32.exe in the system folder; empty when the system folder is unknown.
  std::u16string ToolPath() const;
  bool Run(const std::u16string& dllPath, const std::u16string& switches);

  platform::Application& application_;
  platform::ShellStarter& shell_;
  platform::DllLoader& dlls_;
  const platform::Shell& folders_;
};

}  // namespace kelvora::lib
