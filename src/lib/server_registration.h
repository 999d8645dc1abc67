#pragma once

#include <string>

namespace kelvora::lib {

// Registering and unregistering one self-registering COM server DLL, silently.
class ServerRegistration {
 public:
  virtual ~ServerRegistration() = default;
  // False only when an error was raised while registering; see the rules in the .cpp.
  virtual bool RegisterServer(const std::u16string& dllPath) = 0;
  virtual bool UnregisterServer(const std::u16string& dllPath) = 0;
};

}  // namespace kelvora::lib
