/*
 * Reads, writes and deletes keys and values under HKEY_LOCAL_MACHINE with direct system calls, so
 * that tests can check stored data without the registry class they are testing. Reading goes
 * through OpenKey, where any failure becomes an empty handle, so a missing key and a refused one
 * look alike. The functions that create keys throw StepError with the system's code, while the
 * deleting ones ignore failures and suit clean-up. Nothing is kept between calls.
 */
#include "records/registry_oracle.h"

#include <windows.h>

#include <vector>

#include "platform/win32/scoped_handles.h"
#include "support/step_error.h"

namespace kelvora::wintest {
namespace {

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = platform::win32::Scoped<HKEY, RegistryKeyTraits>;

UniqueRegistryKey OpenKey(const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key) != ERROR_SUCCESS) {
    return {};
  }
  return UniqueRegistryKey(key);
}

}  // namespace

std::optional<StoredValue> ReadStoredValue(const std::wstring& keyPath, const wchar_t* name) {
  const UniqueRegistryKey key = OpenKey(keyPath, KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The extra unit makes room for an odd byte count and keeps the buffer from being empty: 4 bytes
  // give 3 units, 0 bytes give 1.
  std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1);
  // bytes still holds the size from the first call, which the buffer covers. If the value has
  // grown since, this call fails and the result is nothing.
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Built by count, so NULs inside or at the end are kept.
  return StoredValue{type, std::wstring(data.data(), bytes / sizeof(wchar_t))};
}

std::optional<DWORD> StoredDword(const StoredValue& value) {
  if (value.type != REG_DWORD || value.data.size() * sizeof(wchar_t) != sizeof(DWORD)) {
    return std::nullopt;
  }
  // Little-endian, as the system stores it: the first UTF-16 unit holds the low half.
  return static_cast<DWORD>(static_cast<DWORD>(value.data[0]) |
                            (static_cast<DWORD>(value.data[1]) << 16U));
}

bool KeyExists(const std::wstring& keyPath) {
  return static_cast<bool>(OpenKey(keyPath, KEY_QUERY_VALUE));
}

void SetStoredString(const std::wstring& keyPath, const wchar_t* name, const std::wstring& value,
                     std::source_location where) {
  HKEY raw = nullptr;
  LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &raw, nullptr);
  // Takes ownership before the result is checked, so the handle is closed on the throwing path
  // too.
  const UniqueRegistryKey key(raw);
  if (result == ERROR_SUCCESS) {
    result =
        RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  if (result != ERROR_SUCCESS) {
    throw test_support::StepError("cannot set a registry value", static_cast<DWORD>(result), where);
  }
}

void DeleteKeyTree(const std::wstring& keyPath) noexcept {
  // The contents go first, because RegDeleteKeyW refuses a key that still has subkeys.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyPath.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath.c_str());
}

void DeleteStoredValue(const std::wstring& keyPath, const wchar_t* name) noexcept {
  const UniqueRegistryKey key = OpenKey(keyPath, KEY_SET_VALUE);
  if (key) RegDeleteValueW(key.Get(), name);
}

void CreateVolatileKey(const std::wstring& keyPath, std::source_location where) {
  HKEY raw = nullptr;
  const LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr,
                                      REG_OPTION_VOLATILE, KEY_READ, nullptr, &raw, nullptr);
  // Only the handle closes on return; the key itself stays.
  const UniqueRegistryKey key(raw);
  if (result != ERROR_SUCCESS) {
    throw test_support::StepError("cannot create a volatile key", static_cast<DWORD>(result),
                                  where);
  }
}

}  // namespace kelvora::wintest
