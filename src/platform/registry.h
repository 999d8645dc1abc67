#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_failure.h"

namespace kelvora::platform {

// An open registry key with full access, closed when the object goes. A key that was changed
// through it (a value written, a key created) is flushed to disk before it is closed, so that
// the change does not wait for the system's lazy writer.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // A string value; a missing value (or one that is not a string) reads as empty.
  virtual std::u16string ReadString(const std::u16string& name) const = 0;
  // Writes a string value (REG_SZ), replacing a value of that name. Raises OsError with the
  // system's text when it cannot be written.
  virtual void WriteString(const std::u16string& name, const std::u16string& value) = 0;
  // Writes a 32-bit number value (REG_DWORD), replacing a value of that name. Raises OsError
  // with the system's text when it cannot be written.
  virtual void WriteDword(const std::u16string& name, std::uint32_t value) = 0;
  // Opens the subkey `name` below this key with full access, creating it when missing; an
  // existing subkey is opened unchanged. Raises OsError with the system's text when it can be
  // neither opened nor created.
  virtual std::unique_ptr<RegistryKey> CreateSubkey(const std::u16string& name) = 0;

  // The names of the subkeys directly below this key; empty when it has none or they cannot
  // be listed.
  virtual std::vector<std::u16string> SubkeyNames() const = 0;
  // True when the key holds neither a value nor a subkey.
  virtual bool IsEmpty() const = 0;
  // Each answers whether what it names is gone afterwards (also when it was never there).
  // Deletes one value of this key.
  virtual bool DeleteValue(const std::u16string& name) = 0;
  // Deletes the subkey `name` with its values; a subkey that has subkeys of its own stays.
  virtual bool DeleteSubkey(const std::u16string& name) = 0;
  // Why the most recent DeleteValue or DeleteSubkey that answered false failed.
  virtual SystemFailure LastFailure() const = 0;
};

// The views of HKEY_LOCAL_MACHINE\Software: 64-bit Windows keeps one for its 64-bit programs
// and one for its 32-bit programs (the 64-bit view names it Software\WOW6432Node); 32-bit
// Windows has only the 32-bit one. A program reads and writes its own width's view unless it
// names the other.
enum class RegistryView : std::uint8_t { k64Bit, k32Bit };

// Keys under HKEY_LOCAL_MACHINE.
class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing key of this program's own view with full access, never creating it;
  // null when it cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::u16string& path) = 0;
  // Opens the key of this program's own view with full access, creating it, and any missing
  // key above it, when missing. Raises OsError with the system's text when it can be neither
  // opened nor created.
  virtual std::unique_ptr<RegistryKey> CreateLocalMachineKey(const std::u16string& path) = 0;

  // The views this system keeps, this program's own first: both on 64-bit Windows, the 32-bit
  // one alone on 32-bit Windows.
  virtual std::vector<RegistryView> Views() const = 0;
  // As OpenLocalMachineKey, in `view`; what is done through the key (its subkeys listed,
  // opened or deleted) stays in that view. Null also when the system has no such view.
  virtual std::unique_ptr<RegistryKey> OpenLocalMachineKeyIn(RegistryView view,
                                                             const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
