#pragma once

// The machine's registry read and changed in a view named outright, KEY_WOW64_64KEY or
// KEY_WOW64_32KEY, whatever the test program's own width: on 64-bit Windows each width of
// setup.exe writes the view of its width, and the tests look at both.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvora::e2e {

// Whether `key` exists under HKEY_LOCAL_MACHINE in the registry view `view`.
bool MachineKeyInView(const std::wstring& key, REGSAM view);

// A string value (REG_SZ) of a key under HKEY_LOCAL_MACHINE in `view`; nothing when either is
// missing.
std::optional<std::wstring> MachineStringInView(const std::wstring& key, const std::wstring& name,
                                                REGSAM view);

// Writes a string value, creating the key (and the keys above it) when missing. Throws
// DriverError when it cannot.
void WriteMachineStringInView(const std::wstring& key, const std::wstring& name,
                              const std::wstring& value, REGSAM view);

// A key of `view` and its values, deleted when made and put back as they were by PutBack: what
// another program registered, kept out of the way of one run.
class SetAsideKey {
 public:
  // Throws DriverError when the key cannot be read or deleted.
  SetAsideKey(std::wstring key, REGSAM view);
  // Throws DriverError when the key or a value cannot be written.
  void PutBack() const;

 private:
  struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::wstring key_;
  REGSAM view_;
  std::vector<Value> values_;
};

}  // namespace kelvora::e2e
