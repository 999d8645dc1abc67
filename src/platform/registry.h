#pragma once

#include <memory>
#include <string>

namespace kelvora::platform {

// An open registry key, closed when the object goes.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // A string value; a missing value (or one that is not a string) reads as empty.
  virtual std::u16string ReadString(const std::u16string& name) const = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing key under HKEY_LOCAL_MACHINE with full access, never creating it;
  // null when it cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
